// Tests of the window: source_panel.
