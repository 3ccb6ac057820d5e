#pragma once
// What the program tells assistive technology beyond the toolkit's own reports, and the reports
// of the toolkit that it holds back, each job in a small filter of its own:
//   - a plain edit's selection and caret, reported while it handles a change of the focus;
//   - the window under the calendar popup, reported as activated anew when the popup opens;
//   - the new title of a window of its own (the help's, on following a link), announced;
//   - why a date field took the focus back, announced;
//   - the focus back on a link label once its menu has closed, reported;
//   - the helpers that report what the calendar popup and a rich text change, attached as each
//     widget is first polished.
//
// The toolkit keeps one update handler at a time: the program's passes each report through the
// filters that hold reports back, and then on to the handler in place before it, or to the
// toolkit's own delivery.

class QCoreApplication;

namespace Accessibility {

// Installs the filters on the application, which owns them; Accessibility::install() calls it.
// windowProperty marks a window of its own (Accessibility::markAsWindow).
void installReports(QCoreApplication *app, const char *windowProperty);

} // namespace Accessibility
