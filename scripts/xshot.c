/* Writes a screenshot of the X screen that DISPLAY names to standard output, as PPM (P6),
   for the checks of the real program under an X server. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, root.width, root.height,
                              AllPlanes, ZPixmap);
    if (!image)
        return 1;
    printf("P6\n%d %d\n255\n", root.width, root.height);
    for (int y = 0; y < root.height; ++y)
        for (int x = 0; x < root.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            putchar((pixel >> 16) & 255);
            putchar((pixel >> 8) & 255);
            putchar(pixel & 255);
        }
    return fflush(stdout) != 0;
}
