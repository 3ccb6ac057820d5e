#include "widgets/Pictures.h"

#include <QBitmap>
#include <QImage>

#include <mutex>

// Q_INIT_RESOURCE declares a function in the current namespace: keep it outside Pictures.
static void initWidgetsResource()
{
    Q_INIT_RESOURCE(widgets);
}

namespace Pictures {

void initResources()
{
    static std::once_flag registered;
    std::call_once(registered, initWidgetsResource);
}

QPixmap transparentPicture(const QString &path)
{
    initResources();
    const QImage image(path);
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    return pixmap;
}

} // namespace Pictures
