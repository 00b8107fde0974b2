// Tests of the window: preferences_panel.
