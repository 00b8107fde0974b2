// Tests of the window: seek_list_panel.
