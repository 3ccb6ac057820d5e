/*
 * Draws a radio indicator by copying a pixmap kept in QPixmapCache, which the base style fills the
 * first time a look is needed. A check of the painter, the widget and its containers comes first;
 * where it fails, nothing is painted and the caller gets false, so it has to draw the indicator
 * itself.
 */
#include "app/RadioIndicatorCache.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// True where the indicator lands on the window colour as a plain, untransformed copy: the
// widget and all its containers show the palette's solid window colour, no style sheet
// paints them, and the painter neither scales nor blends.
bool drawsOnPlainWindowColour(const QStyleOption *option, const QPainter *painter,
                              const QWidget *widget)
{
    const QBrush window = option->palette.window();
    if (!widget || !painter->device() || window.style() != Qt::SolidPattern
        || painter->transform().type() > QTransform::TxTranslate || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // Climbs from the widget up to and including its window, and stops there, as what lies beyond
    // a window is not its background.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (!w->styleSheet().isEmpty())
            return false;
        if ((w->autoFillBackground() || w->isWindow())
            && w->palette().brush(w->backgroundRole()) != window)
            return false;
    }
    return true;
}

} // namespace

bool drawCachedRadioIndicator(const QStyle *base, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget)
{
    if (!option || option->rect.isEmpty() || !drawsOnPlainWindowColour(option, painter, widget))
        return false;
    const qreal ratio = painter->device()->devicePixelRatio();
    // The position is left out of the key, so equal buttons anywhere share one pixmap.
    const QString key = QStringLiteral("tallix-radio-%1-%2x%3-%4-%5")
                            .arg(uint(option->state))
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(option->palette.cacheKey())
                            .arg(ratio);
    QPixmap look;
    if (!QPixmapCache::find(key, &look)) {
        // Sized in device pixels: a 13 x 13 indicator at ratio 2 gets 26 x 26, yet still covers 13
        // x 13 when drawn.
        look = QPixmap(option->rect.size() * ratio);
        look.setDevicePixelRatio(ratio);
        look.fill(option->palette.window().color());
        QStyleOption atOrigin(*option);
        atOrigin.rect.moveTo(0, 0);
        QPainter lookPainter(&look);
        base->drawPrimitive(QStyle::PE_IndicatorRadioButton, &atOrigin, &lookPainter, widget);
        lookPainter.end();
        // Should the cache refuse the pixmap, the local one is still drawn below.
        QPixmapCache::insert(key, look);
    }
    painter->drawPixmap(option->rect.topLeft(), look);
    return true;
}
