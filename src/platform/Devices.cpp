/*
 * Opens the window, then the pad (skipping the pad if the window fails), and closes them in
 * reverse order.
 */
#include "Devices.h"

bool Devices::Open(int scaleOption, bool startFullscreen)
{
    if (!present.OpenWindow(scaleOption, startFullscreen)) return false;
    pad.Open();
    return true;
}

void Devices::Close()
{
    pad.Close();
    present.CloseWindow();
}
