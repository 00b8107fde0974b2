// Tests of the window: about_help.
