// Every resource of the program loads, and every link between the help pages leads to a page
// that exists.

#include "app/tests/AppTest.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

// Reads the resource list from app.qrc at run time, so a file added there is tested without a
// change here. appResources turns the list into ":/..." paths, and both tests walk those paths:
// one opens and decodes each file according to its extension, the other follows the links in the
// HTML pages. The tests share no state and can run in either order.
class TestResources : public QObject
{
    Q_OBJECT

private:
    // The files that app.qrc lists, as resource paths.
    static QStringList appResources()
    {
        QFile qrc(QStringLiteral(TALLIX_APP_QRC));
        // QVERIFY returns without a value, so it cannot be used in a function that returns a list;
        // qFatal ends the run instead.
        if (!qrc.open(QIODevice::ReadOnly))
            qFatal("cannot read app.qrc");
        QStringList paths;
        QXmlStreamReader xml(&qrc);
        QString prefix;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("qresource"))
                prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            if (xml.name() == QLatin1String("file")) {
                // The alias has to be read first: readElementText moves the reader on to the end
                // tag, where the attributes are gone.
                const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
                const QString file = xml.readElementText();
                QString path
                    = prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/');
                // An alias replaces the file name in the path. Prefix "/help" with file "a.html"
                // gives ":/help/a.html"; prefix "/" gets no second slash.
                paths << QStringLiteral(":") + path + (alias.isEmpty() ? file : alias);
            }
        }
        return paths;
    }

private slots:
    void everyResourceLoads()
    {
        const QStringList paths = appResources();
        // Without a known entry, an empty list would pass the loop below with nothing checked.
        QVERIFY(paths.contains(QStringLiteral(":/MAINICON.xpm")));
        for (const QString &path : paths) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            QVERIFY2(file.size() > 0, qPrintable(path));
            if (path.endsWith(QLatin1String(".xpm"))) {
                const QImage image(path);
                QVERIFY2(!image.isNull(), qPrintable(path));
                QCOMPARE(image.size(), QSize(32, 32));
            }
            if (path.endsWith(QLatin1String(".html"))) {
                QTextDocument page;
                page.setHtml(QString::fromUtf8(file.readAll()));
                // setHtml reports no errors, so a title that was read serves as the sign of a
                // parsed page.
                QVERIFY2(!page.metaInformation(QTextDocument::DocumentTitle).isEmpty(),
                         qPrintable(path));
            }
        }
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void helpLinksLeadToExistingPages()
    {
        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        int links = 0;
        for (const QString &path : appResources()) {
            if (!path.endsWith(QLatin1String(".html")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : href.globalMatch(html)) {
                // From ":/help/a.html", the link "b.html#x" resolves to "qrc:/help/b.html#x", and
                // a bare "#x" to the page itself. path() leaves the fragment out, so ":" before it
                // names the resource.
                const QUrl target
                    = QUrl(QStringLiteral("qrc") + path).resolved(QUrl(match.captured(1)));
                QVERIFY2(target.scheme() == QLatin1String("qrc"), qPrintable(match.captured(1)));
                QVERIFY2(QFile::exists(QLatin1Char(':') + target.path()),
                         qPrintable(path + QLatin1String(" -> ") + match.captured(1)));
                if (target.hasFragment()) {
                    QFile page(QLatin1Char(':') + target.path());
                    QVERIFY(page.open(QIODevice::ReadOnly));
                    // Only the literal text name="x" counts as an anchor; an id attribute does
                    // not.
                    const QString anchor = QStringLiteral("name=\"%1\"").arg(target.fragment());
                    QVERIFY2(QString::fromUtf8(page.readAll()).contains(anchor),
                             qPrintable(match.captured(1)));
                }
                ++links;
            }
        }
        // Fails if the pattern stops matching the pages' links, when the loop would check nothing.
        QVERIFY(links > 10);
    }
};

TALLIX_APP_TEST_MAIN(TestResources)
#include "tst_resources.moc"
