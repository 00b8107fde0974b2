// Tests of the window: results_panel.
