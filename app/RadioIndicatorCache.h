#pragma once
// Radio indicators drawn once per look and copied after that. The base style draws each one as
// antialiased paths, which made the sixty buttons of the EPR grid the larger part of the main
// window's first paint; a copy onto the same plain window colour gives the very same pixels.

class QPainter;
class QStyle;
class QStyleOption;
class QWidget;

// Draws the radio indicator of option with base, from the cache of drawn looks where the copy
// is exact (the indicator lands on the palette's solid window colour through a painter that
// neither scales nor blends); returns false, drawing nothing, where it would not be.
bool drawCachedRadioIndicator(const QStyle *base, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget);
