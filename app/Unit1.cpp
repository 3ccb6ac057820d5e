#include "app/Unit1.h"

#include "app/Application.h"
#include "app/Design.h"
#include "app/DesignControls.h"
#include "app/HelpWindow.h"
#include "app/InputLength.h"
#include "app/RatingRow.h"
#include "app/ReviewSheet.h"
#include "app/WhatIfBox.h"
#include "app/WindowStates.h"
#include "app/about95.h"
#include "points/dates.h"
#include "points/design.h"
#include "points/explain.h"
#include "points/points.h"
#include "points/sheet.h"
#include "points/whatif.h"
#include "widgets/DateEd97.h"
#include "widgets/accessibility/Accessibility.h"
#include "widgets/accessibility/Announcement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>

namespace {

constexpr int ClientWidth = 434;
constexpr int ClientHeight = 310;

QLineEdit *addEdit(const char *name, const QString &caption, const QString &hint, QWidget *parent,
                   int left, int top, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(caption);
    edit->setToolTip(hint);
    // One character more than the engine reads: a longer paste is cut there, so that the edit
    // stays cheap to draw (it lays out its whole text at every caret blink), and Compute then
    // reports the text as too long, as the command line does for the whole text.
    limitToEngineLength(edit);
    place(edit, left, top, width, 21);
    return edit;
}

// The designed dates in the fixed order, written with the user's separator ("05.01.2000"
// where the separator is a full stop), so that they read back as the same dates.
QString designedDate(const tallix::CivilDate &date)
{
    return QString::fromStdString(tallix::designedDateText(
        date, tallix::designDateSettings(tallix::dateSettings().DateDelimiter)));
}

TDateEdit97 *addDateField(const char *name, const QString &caption, const QString &text,
                          QWidget *parent, int top)
{
    auto *field = new TDateEdit97(parent);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(caption);
    field->setMaxLength(10);
    field->setCanClear(false);
    TDayName *days = field->DayNames();
    days->setMonday(QStringLiteral("Mo"));
    days->setTuesday(QStringLiteral("Tu"));
    days->setWednesday(QStringLiteral("We"));
    days->setThursday(QStringLiteral("Th"));
    days->setFriday(QStringLiteral("Fr"));
    days->setSaturday(QStringLiteral("Sa"));
    days->setSunday(QStringLiteral("Su"));
    TMonthName *months = field->MonthNames();
    months->setJanuary(QStringLiteral("January"));
    months->setFebruary(QStringLiteral("February"));
    months->setMarch(QStringLiteral("March"));
    months->setApril(QStringLiteral("April"));
    months->setMay(QStringLiteral("May"));
    months->setJune(QStringLiteral("June"));
    months->setJuly(QStringLiteral("July"));
    months->setAugust(QStringLiteral("August"));
    months->setSeptember(QStringLiteral("September"));
    months->setOctober(QStringLiteral("October"));
    months->setNovember(QStringLiteral("November"));
    months->setDecember(QStringLiteral("December"));
    field->setColorValidDate(QColor(0, 0, 255));
    field->setText(text);
    place(field, 48, top, 97, 21);
    field->loaded();
    // The design gives the date fields no hint, their buttons included.
    for (QToolButton *button : field->findChildren<QToolButton *>())
        button->setToolTip(QString());
    return field;
}

// A right-aligned label whose text is wider than its designed place grows to the left, keeping
// its right edge, as wide as the text needs.
void growLeftToFit(QLabel *label, const QRect &designed)
{
    QRect area = designed;
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    if (needed > area.width())
        area.setLeft(area.right() + 1 - needed);
    label->setGeometry(area);
}

// The least room between the pay grade caption and its field.
constexpr int PayGradeGap = 2;

// The least room between a result's caption and its figure.
constexpr int CaptionGap = 3;

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Tallix Computer"));
    // Task bars name the window by its icon text: the application title, as the design's
    // task-bar entry reads.
    if (const TallixApplication *app = TallixApplication::instance())
        setWindowIconText(app->title());
    setFont(windowFont());
    setTextColour(this, Qt::black);

    buildMenu();
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(scaled(ClientWidth), scaled(ClientHeight));
    setCentralWidget(client);
    buildInputs(client);
    buildEprGrid(client);
    buildCompute(client);
    buildResults(client);
    setTabOrder();
    m_compute->setFocus();

    FormCreate();

    adjustSize();
    setFixedSize(size());
    centreOnScreen(this);
    // The window has one size, and may be minimized. A title bar that the toolkit draws itself
    // (on Wayland) offers maximize whatever the flags, and a window manager may maximize it or
    // make it full screen anyway: the window stays as it is.
    WindowStates::keep(this, WindowStates::Refuse::Maximized | WindowStates::Refuse::FullScreen);
}

TForm1::~TForm1() = default;

void TForm1::connectHandler(QAction *item, void (TForm1::*handler)())
{
    connect(item, &QAction::triggered, this, [this, handler] {
        TallixApplication::runHandler([this, handler] { (this->*handler)(); });
    });
}

void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *controls = bar->addMenu(tr("&Controls"));
    controls->setObjectName(QStringLiteral("Controls1"));
    QAction *compute = controls->addAction(tr("Compute"));
    compute->setObjectName(QStringLiteral("Compute1"));
    controls->addSeparator()->setObjectName(QStringLiteral("N1"));
    m_reviewSheet = controls->addAction(tr("&Review Sheet…"));
    m_reviewSheet->setObjectName(QStringLiteral("ReviewSheet1"));
    m_reviewSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Ctrl+I: no edit field, date field, calendar or menu of the program has a use for it.
    m_whatIf = controls->addAction(tr("What &If…"));
    m_whatIf->setObjectName(QStringLiteral("WhatIf1"));
    m_whatIf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_reviewSheetWhy = new QShortcut(m_reviewSheet->shortcut(), this);
    m_whatIfWhy = new QShortcut(m_whatIf->shortcut(), this);
    connect(m_reviewSheetWhy, &QShortcut::activated, this,
            [this] { explainNothingComputed(tr("Review Sheet")); });
    connect(m_whatIfWhy, &QShortcut::activated, this,
            [this] { explainNothingComputed(tr("What If")); });
    setComputed(false); // until a computation succeeds
    controls->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction *exit = controls->addAction(tr("&Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));

    QMenu *help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction *contents = help->addAction(tr("Contents"));
    contents->setObjectName(QStringLiteral("Contents1"));
    help->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction *about = help->addAction(tr("About"));
    about->setObjectName(QStringLiteral("About1"));

    // Menus are windows of their own and do not inherit the window's font; the bar does.
    controls->setFont(font());
    help->setFont(font());

    connectHandler(compute, &TForm1::ComputeClick);
    connectHandler(m_reviewSheet, &TForm1::ReviewSheet1Click);
    connectHandler(m_whatIf, &TForm1::WhatIf1Click);
    connectHandler(exit, &TForm1::Exit1Click);
    connectHandler(contents, &TForm1::Contents1Click);
    connectHandler(about, &TForm1::About1Click);
}

void TForm1::buildInputs(QWidget *client)
{
    auto *bevel2 = new Bevel(Bevel::Shape::TopLine, client);
    bevel2->setObjectName(QStringLiteral("Bevel2"));
    place(bevel2, 0, 0, 481, 9);
    auto *bevel1 = new Bevel(Bevel::Shape::Frame, client);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    place(bevel1, 8, 13, 185, 250);

    const QString cycleCaption = tr("End of Cycle (MM/DD/YYYY):");
    const QString serviceCaption = tr("Date of Service (MM/DD/YYYY):");
    const QString rankCaption = tr("Date of Rank (MM/DD/YYYY):");
    addLabel("Label18", cycleCaption, client, 17, 24, 144);
    addLabel("Label1", serviceCaption, client, 16, 64, 158);
    auto *label2 = new QLabel(rankCaption, client);
    label2->setObjectName(QStringLiteral("Label2"));
    place(label2, 16, 104, 169, 13);
    fitToDesignedWidth(label2, 169);
    auto *label3
        = new WordBreakLabel(QStringLiteral("    Current                Pay Grade: E-"), client);
    label3->setObjectName(QStringLiteral("Label3"));
    place(label3, 16, 152, 81, 33);
    addLabel("Label4", tr("# of MSM:"), client, 40, 192, 50);
    addLabel("Label5", tr("# of CM:"), client, 120, 168, 41);
    addLabel("Label6", tr("# of AM:"), client, 120, 192, 41);
    addLabel("Label7", tr("Appox Cutoff:"), client, 32, 232, 64);

    // Accessible names are the captions without their colons.
    const auto spoken = [](QString caption) { return caption.remove(QLatin1Char(':')); };
    m_cycleEdit = addDateField("CycleEdit", spoken(cycleCaption),
                               designedDate(tallix::kDefaultCycleDate), client, 40);
    m_tis = addDateField("TIS", spoken(serviceCaption), designedDate(tallix::kDefaultServiceDate),
                         client, 80);
    m_tig = addDateField("TIG", spoken(rankCaption), designedDate(tallix::kDefaultRankDate), client,
                         120);
    m_pg = addEdit("PG", tr("Current pay grade, E-"), QString(), client, 96, 160, 17);
    m_pg->setText(QString::fromLatin1(tallix::kDefaultGradeText));
    // The caption's last line ends at the label's right edge, which lies under the field's
    // frame: the field would hide all of the hyphen of "E-" but a pixel. The caption breaks
    // its lines short of the field, the leading blanks giving way.
    const int underField = label3->geometry().right() + 1 - (m_pg->x() - scaled(PayGradeGap));
    label3->setContentsMargins(0, 0, qMax(0, underField), 0);
    // A wider font than the design's would break the caption into three lines.
    fitTextToWidth(label3, QStringLiteral("Pay Grade: E-"), label3->contentsRect().width());
    m_msm = addEdit("MSM", tr("Number of MSM"), tr("5 Point Medals"), client, 96, 184, 17);
    m_cm = addEdit("CM", tr("Number of CM"), tr("3 Point Medals"), client, 168, 160, 17);
    m_am = addEdit("AM", tr("Number of AM"), tr("1 Point Medals"), client, 168, 184, 17);
    m_co = addEdit("CO", tr("Approximate cutoff"), tr("Best Guess"), client, 104, 224, 57);
}

void TForm1::buildEprGrid(QWidget *client)
{
    auto *group = new QGroupBox(tr("EPR's (Last 5 years only)"), client);
    group->setObjectName(QStringLiteral("GroupBox1"));
    place(group, 200, 8, 225, 201);

    auto *heading = new QLabel(QStringLiteral(" 5      4      3      2      1    N/A"), group);
    heading->setObjectName(QStringLiteral("Label8"));
    place(heading, 80, 16, 137, 13);
    fitToDesignedWidth(heading, 137);
    addLabel("Label9", tr("Most recent:"), group, 16, 32, 59);
    addLabel("Label10", tr("Oldest:"), group, 40, 176, 33);
    auto *shape1 = new FilledShape(Qt::black, group);
    shape1->setObjectName(QStringLiteral("Shape1"));
    place(shape1, 64, 48, 1, 127);

    for (int row = 0; row < int(m_rows.size()); ++row) {
        const QString description = row == 0 ? tr(", most recent")
            : row == int(m_rows.size()) - 1  ? tr(", oldest")
                                             : QString();
        auto *panel = new RatingRow(QChar(u'A' + row), description, group);
        panel->setObjectName(QStringLiteral("Panel%1").arg(row + 1));
        place(panel, 80, 32 + 16 * row, 137, 17);
        m_rows[row] = panel;
    }
}

void TForm1::buildResults(QWidget *client)
{
    auto *group = new QGroupBox(tr("Results"), client);
    group->setObjectName(QStringLiteral("GroupBox2"));
    group->setToolTip(tr("Study...Study...Study"));
    group->setFocusPolicy(Qt::NoFocus);
    place(group, 200, 216, 225, 89);

    struct Result
    {
        tallix::ResultIndex index; // the caption, the names and the place in m_results
        int captionLeft, top, captionWidth;
        int valueLeft;
    };
    // In the order of the grid's rows; a computation writes them in the order of m_results.
    const Result results[] = {
        {tallix::kTisResult, 8, 16, 33, 48},
        {tallix::kTigResult, 8, 32, 33, 48},
        {tallix::kDecResult, 8, 48, 33, 48},
        {tallix::kEprResult, 8, 64, 33, 48},
        {tallix::kTotalResult, 96, 16, 65, 168},
        {tallix::kPointsNeededResult, 88, 48, 73, 168},
        {tallix::kNeededPerTestResult, 88, 64, 73, 168},
    };
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    for (const Result &result : results) {
        const tallix::ResultDesign &design = tallix::kResults[result.index];
        const QString caption = tr(design.Caption);
        auto *label = new QLabel(caption, group);
        label->setObjectName(QLatin1String(design.CaptionName));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setTextColour(label, red);
        place(label, result.captionLeft, result.top, result.captionWidth, 13);
        // The value label speaks the caption with its figure.
        Accessibility::markAsSpokenWithItsControl(label);
        // A font wider than the design's would cut the caption: it narrows to its designed
        // width, or else grows to the left, keeping its right edge beside its value.
        fitToDesignedWidth(label, result.captionWidth);
        growLeftToFit(label, label->geometry());

        // A figure wider than its label grows to the left in the same way: the design cut it
        // at the label's left edge, which took the minus sign off "-178.17".
        auto *value = new QLabel(group);
        value->setObjectName(QLatin1String(design.ValueName));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        setTextColour(value, blue);
        place(value, result.valueLeft, result.top, 33, 13);

        m_results[result.index] = {value, label, caption, value->geometry(), label->geometry()};
    }
    for (const ResultValue &result : m_results)
        showResult(result, QString());
}

void TForm1::buildCompute(QWidget *client)
{
    m_compute = new FocusAfterClickButton(tr("Compute"), client);
    m_compute->setObjectName(QStringLiteral("Compute"));
    // Enter presses the button while it has the focus, as Space does; it is not the window's
    // default button, so Enter in the fields does nothing.
    m_compute->setAutoDefault(true);
    place(m_compute, 69, 274, 75, 23);
    connect(m_compute, &QPushButton::clicked, this,
            [this] { TallixApplication::runHandler([this] { ComputeClick(); }); });
}

void TForm1::setTabOrder()
{
    QList<QWidget *> order {m_cycleEdit, m_tis, m_tig, m_pg, m_msm, m_cm, m_am, m_co};
    for (const RatingRow *row : m_rows) {
        for (int rating : {5, 4, 3, 2, 1, 0})
            order << row->button(rating);
    }
    order << m_compute;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void TForm1::FormCreate()
{
    // Dates read month, day, year from now on, with the separator of the user's locale as
    // read once at start; nothing reads the locale's format settings again.
    tallix::dateSettings().DatePattern = tallix::kDesignDatePattern;
}

tallix::PointsInput TForm1::shownInput() const
{
    tallix::PointsInput input;
    input.CycleText = m_cycleEdit->text().toStdString();
    input.ServiceText = m_tis->text().toStdString();
    input.RankText = m_tig->text().toStdString();
    input.GradeText = m_pg->text().toStdString();
    input.MsmText = m_msm->text().toStdString();
    input.CmText = m_cm->text().toStdString();
    input.AmText = m_am->text().toStdString();
    input.CutoffText = m_co->text().toStdString();
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        input.Ratings[row] = m_rows[row]->rating();
    return input;
}

void TForm1::setComputed(bool computed)
{
    // An action's shortcut is off while it is disabled; the other one of the same key is on
    // exactly then, so that the key is never ambiguous.
    m_reviewSheet->setEnabled(computed);
    m_whatIf->setEnabled(computed);
    m_reviewSheetWhy->setEnabled(!computed);
    m_whatIfWhy->setEnabled(!computed);
}

void TForm1::explainNothingComputed(const QString &command)
{
    TallixApplication *app = TallixApplication::instance();
    if (!app)
        return;
    // A box that every user sees and a screen reader reads as it opens.
    const QString text = m_computeFailed
        ? tr("%1 shows the last computation, and the last Compute failed: correct the entry "
             "that its message named and press Compute again.")
              .arg(command)
        : tr("%1 shows the last computation, and there is none yet: press Compute first.")
              .arg(command);
    app->showMessage(QMessageBox::Information, text);
}

void TForm1::ComputeClick()
{
    const tallix::PointsInput input = shownInput();

    // The sheet belongs to the last computation: a failed one leaves none.
    setComputed(false);
    m_working.reset();
    m_computeFailed = true; // until it succeeds
    // The steps of ComputePoints, their working recorded; its result is ComputePoints' own. A
    // failure throws before any label is written, so all seven keep their texts.
    auto working = std::make_unique<tallix::PointsWorking>(tallix::ExplainPoints(input));
    const tallix::PointsResult &result = working->Result;
    const auto texts = tallix::Texts(result);
    static_assert(std::tuple_size_v<decltype(texts)> == std::tuple_size_v<decltype(m_results)>);
    for (std::size_t i = 0; i < m_results.size(); ++i)
        showResult(m_results[i],
                   QString::fromUtf8(texts[i].data(), static_cast<qsizetype>(texts[i].size())));
    m_working = std::move(working);
    m_computedOn = QString::fromStdString(tallix::FormatDateText(tallix::TodayDate()));
    m_computeFailed = false;
    setComputed(true);
    // A screen reader hears the results, each with its caption, in the order the window reads
    // them; the focus stays where it is.
    QStringList spoken;
    for (const QObject *child : m_results[0].label->parentWidget()->children()) {
        for (const ResultValue &shown : m_results) {
            if (shown.label == child)
                spoken << shown.label->accessibleName();
        }
    }
    Accessibility::announce(this, spoken.join(QStringLiteral(", ")));
}

void TForm1::ReviewSheet1Click()
{
    if (!m_working)
        return;
    // Fields changed since are named on the sheet, which stays the last computation's.
    showReviewSheetPreview(
        this,
        ReviewSheetPage(tallix::ReviewSheet(*m_working, m_computedOn.toStdString(), shownInput())));
}

void TForm1::WhatIf1Click()
{
    if (!m_working)
        return;
    TfrmWhatIf box(tallix::WhatIfPoints(m_working->Input), this);
    box.exec();
}

void TForm1::showResult(const ResultValue &result, const QString &text)
{
    QLabel *value = result.label;
    value->setText(text);
    // The accessible name of a result value: its caption with the figure shown.
    value->setAccessibleName(text.isEmpty() ? QString(result.caption).remove(QLatin1Char(':'))
                                            : result.caption + QLatin1Char(' ') + text);
    growLeftToFit(value, result.place);
    // A caption that the figure would run into moves to the left before it.
    QRect caption = result.captionPlace;
    const int captionEnd = value->x() - scaled(CaptionGap);
    if (caption.right() >= captionEnd)
        caption.moveRight(captionEnd - 1);
    result.captionLabel->setGeometry(caption);
}

void TForm1::Exit1Click()
{
    QCoreApplication::quit();
}

void TForm1::About1Click()
{
    if (!m_about)
        return;
    m_about->setOwnerWindow(this);
    m_about->exec();
}

void TForm1::Contents1Click()
{
    if (!m_help)
        m_help = new HelpWindow(this);
    TallixApplication *app = TallixApplication::instance();
    m_help->showContents(app ? app->helpFile() : QString());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program, even with the help window still open.
    event->accept();
    QCoreApplication::quit();
}
