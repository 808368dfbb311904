// Starting the graphics library without a display.
#ifndef DEDEVUZ_DRIVER_GRAPHICS_H
#define DEDEVUZ_DRIVER_GRAPHICS_H

// Starts the library with its display-less system driver (no window, no console, no X
// server needed) and sets the pixel depth to 8. False when the library cannot start.
bool start_graphics_library();

#endif  // DEDEVUZ_DRIVER_GRAPHICS_H
