// The radio indicators that the program's style copies from a cache of drawn looks are the
// very pixels that the base style draws, in every state; where a copy could differ (another
// colour under the button, a scaling painter) the style draws afresh.

#include "app/tests/AppTest.h"

#include <QPainter>
#include <QPixmapCache>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <memory>

namespace {

constexpr auto BaseStyle = "Windows";

// An indicator drawn by a style onto a 24 x 24 image of one colour, at offset, through a
// painter scaled by scale.
QImage drawIndicator(const QStyle *style, const QStyleOptionButton &option, const QWidget *widget,
                     const QColor &under, qreal scale = 1.0)
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    QPainter painter(&image);
    painter.scale(scale, scale);
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, widget);
    return image;
}

} // namespace

class TestRadioLooks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QStyle> m_base;
    std::unique_ptr<QWidget> m_window;
    QRadioButton *m_radio = nullptr;

    QStyleOptionButton optionFor(QStyle::State state, QPoint offset) const
    {
        QStyleOptionButton option;
        option.initFrom(m_radio);
        const int side = m_base->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
        option.rect = QRect(offset, QSize(side, side));
        option.state = state;
        return option;
    }

private slots:
    void init()
    {
        m_base.reset(QStyleFactory::create(QString::fromLatin1(BaseStyle)));
        QVERIFY(m_base);
        m_window = std::make_unique<QWidget>();
        auto *panel = new QWidget(m_window.get());
        m_radio = new QRadioButton(panel);
        QPixmapCache::clear();
    }
    void cleanup()
    {
        m_window.reset();
        m_base.reset();
    }

    void copiesAreTheBaseStylesPixels_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QPoint>("offset");
        const QStyle::State on = QStyle::State_Enabled;
        QTest::newRow("unchecked") << int(on | QStyle::State_Off) << QPoint(0, 0);
        QTest::newRow("checked") << int(on | QStyle::State_On) << QPoint(0, 0);
        QTest::newRow("checked, elsewhere") << int(on | QStyle::State_On) << QPoint(5, 7);
        QTest::newRow("pressed") << int(on | QStyle::State_Off | QStyle::State_Sunken)
                                 << QPoint(1, 1);
        QTest::newRow("under the pointer")
            << int(on | QStyle::State_On | QStyle::State_MouseOver) << QPoint(2, 0);
        QTest::newRow("focused") << int(on | QStyle::State_On | QStyle::State_HasFocus)
                                 << QPoint(0, 3);
        QTest::newRow("disabled") << int(QStyle::State_Off) << QPoint(0, 0);
        QTest::newRow("disabled, checked") << int(QStyle::State_On) << QPoint(4, 4);
    }

    void copiesAreTheBaseStylesPixels()
    {
        QFETCH(int, state);
        QFETCH(QPoint, offset);
        const QStyleOptionButton option = optionFor(QStyle::State(state), offset);
        const QColor window = option.palette.window().color();
        const QImage expected = drawIndicator(m_base.get(), option, m_radio, window);
        // The first drawing fills the cache, the second comes from it.
        QCOMPARE(drawIndicator(QApplication::style(), option, m_radio, window), expected);
        QCOMPARE(drawIndicator(QApplication::style(), option, m_radio, window), expected);
    }

    void anotherColourUnderTheButtonIsDrawnAfresh()
    {
        // The panel fills itself with the base colour, not the window colour of its palette.
        auto *panel = m_radio->parentWidget();
        panel->setBackgroundRole(QPalette::Base);
        panel->setAutoFillBackground(true);
        const QColor under = panel->palette().color(QPalette::Base);
        const QStyleOptionButton option = optionFor(QStyle::State_Enabled | QStyle::State_On, {});
        QVERIFY(option.palette.window().color() != under);
        const QImage expected = drawIndicator(m_base.get(), option, m_radio, under);
        QCOMPARE(drawIndicator(QApplication::style(), option, m_radio, under), expected);
    }

    void aScalingPainterIsDrawnAfresh()
    {
        const QStyleOptionButton option = optionFor(QStyle::State_Enabled | QStyle::State_On, {});
        const QColor window = option.palette.window().color();
        const QImage expected = drawIndicator(m_base.get(), option, m_radio, window, 1.5);
        QCOMPARE(drawIndicator(QApplication::style(), option, m_radio, window),
                 drawIndicator(m_base.get(), option, m_radio, window));
        QCOMPARE(drawIndicator(QApplication::style(), option, m_radio, window, 1.5), expected);
    }
};

TALLIX_APP_TEST_MAIN(TestRadioLooks)
#include "tst_radiolooks.moc"
