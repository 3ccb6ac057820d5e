// Every resource that widgets.qrc lists loads; the pictures are 16 x 16 on pure green.

#include "widgets/Pictures.h"

#include <QBitmap>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

// Compares the built-in resources with the list they were built from, then checks the transparency
// of three pictures pixel by pixel. The list is the .qrc file itself, read from disk, so a
// resource added there is covered without a change here. The resources are registered once, before
// the first test function.
class TestWidgetResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyListedResourceLoads();
    void picturesAreTransparentWhereGreen_data();
    void picturesAreTransparentWhereGreen();
};

void TestWidgetResources::initTestCase()
{
    Pictures::initResources();
}

void TestWidgetResources::everyListedResourceLoads()
{
    QFile qrc(QStringLiteral(WIDGETS_QRC));
    QVERIFY(qrc.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&qrc);
    // Carried over from a qresource element to the file elements inside it.
    QString prefix;
    int files = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            // Ensures one slash before the name: a prefix "/p" with the file "x.xpm" gives
            // ":/p/x.xpm", and an empty prefix gives ":/x.xpm".
            if (!prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
        } else if (xml.name() == QLatin1String("file")) {
            // Read before readElementText(), which moves the reader on to the end tag, where the
            // attributes are gone.
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            const QString file = xml.readElementText();
            const QString path = QLatin1Char(':') + prefix + (alias.isEmpty() ? file : alias);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            if (path.endsWith(QLatin1String(".xpm")))
                QVERIFY2(!QImage(path).isNull(), qPrintable(path));
            ++files;
        }
    }
    // atEnd() is also true after a parse error, so a malformed list would otherwise just end the
    // loop early.
    QVERIFY(!xml.hasError());
    QVERIFY(files >= 3);
}

void TestWidgetResources::picturesAreTransparentWhereGreen_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("BTNPOPUP") << QString::fromLatin1(Pictures::PopupButton);
    QTest::newRow("BTNCLEAR") << QString::fromLatin1(Pictures::ClearButton);
    QTest::newRow("drop-down arrow") << QString::fromLatin1(Pictures::DropDownArrow);
}

void TestWidgetResources::picturesAreTransparentWhereGreen()
{
    QFETCH(QString, path);
    const QImage image(path);
    // The loops below rely on this size.
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(QColor(image.pixel(0, 15)), QColor(0, 255, 0));
    const QImage mask = Pictures::transparentPicture(path).mask().toImage();
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool green = QColor(image.pixel(x, y)) == QColor(0, 255, 0);
            // A set mask bit is an opaque pixel.
            const bool shown = mask.pixelIndex(x, y) == 1;
            // Checked both ways: green has to be hidden, and everything else has to be shown.
            QCOMPARE(shown, !green);
            opaque += shown;
        }
    }
    // A picture that is green all over would agree with its mask at every pixel; this rules it
    // out.
    QVERIFY(opaque > 10);
}

QTEST_MAIN(TestWidgetResources)
#include "tst_widgetresources.moc"
