#include "app/about95.h"

#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Design.h"
#include "app/DesignControls.h"
#include "app/WindowStates.h"
#include "widgets/UrlLabel.h"
#include "widgets/accessibility/Accessibility.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 340;
constexpr int ClientHeight = 258;

// The least room between a figure and its caption.
constexpr int FigureGap = 2;

TUrlLabel *addLink(const char *name, const QString &caption, const char *url, QWidget *parent,
                   int top)
{
    auto *link = new TUrlLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setText(caption);
    link->setURL(QString::fromUtf8(url));
    // The box's design gives its links the window font in pure blue, without the underline
    // that a new link label has.
    link->setFont(windowFont());
    setTextColour(link, QColor(0, 0, 255));
    placeAutoSized(link, 8, top);
    return link;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_figures(systemMachineFigures())
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Application"));
    setFont(windowFont());
    setFixedSize(scaled(ClientWidth), scaled(ClientHeight));

    m_imgIcon = new QLabel(this);
    m_imgIcon->setObjectName(QStringLiteral("imgIcon"));
    place(m_imgIcon, 10, 10, 32, 32);
    m_lblApp = addLabel("lblApp", tr("Application"), this, 77, 17);
    // The captions are heard with what they name: a screen reader reads a dialog's texts of
    // three words and more only, and none that its title holds.
    Accessibility::markAsSpokenWithItsControl(addLabel("lblWindows", tr("Windows 95"), this, 77, 34));
    addLink("UrlLabel1", tr("Home Page"), TALLIX_HOME_PAGE, this, 56);
    addLink("UrlLabel2", tr("E-Mail"), TALLIX_EMAIL, this, 80);
    addLabel("lblCopyright", tr("Copyright \u00a9 2026 The Tallix Computer developers"), this, 77,
             104);
    addLabel("lblLicence",
             // The installed system keeps the licence's terms in its package's documentation.
             tr("Free software under the MIT License: you may use,\n"
                "copy, change and share it, with no warranty; see\n"
                "%1.")
                 .arg(QString::fromUtf8(TALLIX_LICENCE_FILE)),
             this, 77, 117);
    auto *bev1 = new Bevel(Bevel::Shape::TopLine, this);
    bev1->setObjectName(QStringLiteral("bev1"));
    place(bev1, 77, 158, 250, 2);
    m_lblPhys = addLabel("lblPhys", tr("Physical Memory Available to Windows:"), this, 77, 169);
    Accessibility::markAsSpokenWithItsControl(m_lblPhys);
    m_lblPhysical = addLabel("lblPhysical", QString(), this, 272, 169);
    m_lblSysRes = addLabel("lblSysRes", tr("System Resources:"), this, 77, 190);
    Accessibility::markAsSpokenWithItsControl(m_lblSysRes);
    m_lblResFree = addLabel("lblResFree", QString(), this, 272, 190);

    m_cmdOK = new QPushButton(tr("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    place(m_cmdOK, 254, 224, 75, 23);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // A box of one size that the main window waits for: it is never maximized, full screen or
    // minimized, whatever the title bar or the window manager's keys ask.
    WindowStates::keep(this, WindowStates::Refuse::Maximized | WindowStates::Refuse::FullScreen
                           | WindowStates::Refuse::Minimized);
}

TfrmAbout::~TfrmAbout() = default;

QString TfrmAbout::memoryText(qint64 bytes)
{
    const QString s = QString::number(bytes / 1024);
    const qsizetype length = s.size();
    const QString head = length > 3 ? s.left(length - 3) : QString();
    const QString tail = s.mid(qMax<qsizetype>(length - 3, 0));
    return head + QLatin1Char(',') + tail + QLatin1String(" KB");
}

void TfrmAbout::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // An error here is shown by the application, and the box opens all the same.
        TallixApplication::runHandler([this] { FormShow(); });
        if (m_owner)
            WindowStates::setTransientParent(this, m_owner);
        if (!m_placed) {
            m_placed = true;
            // Centred on its window where the window system lets the program place it.
            if (m_owner)
                move(m_owner->frameGeometry().center() - rect().center());
            else
                centreOnScreen(this);
        }
    }
    QDialog::setVisible(visible);
    if (visible)
        m_cmdOK->setFocus();
}

void TfrmAbout::fitFigure(QLabel *figure, const QLabel *caption)
{
    // Today's memory sizes make texts wider than the design foresaw: a figure keeps its
    // designed left edge unless it would run past the box's edge, and then moves left just
    // enough, never over its caption as the font in use measures it.
    figure->adjustSize();
    const int designedLeft = scaled(272);
    const int rightLimit = width() - scaled(4);
    const int leftLimit = caption->geometry().right() + 1 + scaled(FigureGap);
    const int left = qMax(leftLimit, qMin(designedLeft, rightLimit - figure->width()));
    figure->move(left, figure->y());
    // In a font wider than the design's a long figure may still not fit: the box widens.
    if (figure->geometry().right() >= rightLimit)
        setFixedWidth(figure->geometry().right() + 1 + scaled(4));
}

void TfrmAbout::FormShow()
{
    TallixApplication *app = TallixApplication::instance();
    const QString title = app ? app->title() : QCoreApplication::applicationName();
    m_imgIcon->setPixmap(QGuiApplication::windowIcon().pixmap(m_imgIcon->size()));
    setWindowTitle(tr("About %1").arg(title));
    m_lblApp->setText(title);
    m_lblApp->adjustSize();
    if (const auto *windows = findChild<QLabel *>(QStringLiteral("lblWindows")))
        m_lblApp->setAccessibleName(title + QStringLiteral(", ") + windows->text());
    setFixedWidth(scaled(ClientWidth));
    m_lblPhysical->setText(memoryText(m_figures.totalPhysicalMemory()));
    m_lblPhysical->setAccessibleName(m_lblPhys->text() + QLatin1Char(' ') + m_lblPhysical->text());
    fitFigure(m_lblPhysical, m_lblPhys);
    // This system has no free user resources; the share of physical memory still available
    // is the nearest measure of room left.
    if (const std::optional<int> percent = m_figures.availableMemoryPercent()) {
        m_lblResFree->setText(tr("%1% Free").arg(*percent));
        m_lblResFree->setAccessibleName(m_lblSysRes->text() + QLatin1Char(' ')
                                        + m_lblResFree->text());
        fitFigure(m_lblResFree, m_lblSysRes);
    } else if (app) {
        app->showMessage(QMessageBox::NoIcon, tr("GetProcAddress16 failure"));
    }
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the box open: only OK and the close button close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
