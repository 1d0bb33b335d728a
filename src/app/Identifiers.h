#pragma once

// The main window's buttons; the Controller dispatches their clicks by these.
enum
{
    ID_UPDATE_DATABASE = 1000,
    ID_PROXY_SETTINGS = 1001,
    ID_LAUNCH_BASE = 1002 // the tool at list position i has ID_LAUNCH_BASE + i
};
