/*
 * Tests the picture list file: parsing one line, reading and writing a whole list, and choosing
 * the folder it lives in. All tests share one temporary folder, where initTestCase first creates
 * the pictures that the later rows refer to. Reading forgives a missing or unreadable list and
 * skips entries without a picture, whereas a failed write must throw.
 */
#include "app/core/DisplayList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using sv::app::DisplayListEntry;

namespace {

// A failing QVERIFY normally leaves only this helper: the test is marked as failed, but its caller
// carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Entries as "fileName=seconds" items.
QStringList describe(const QList<DisplayListEntry> &entries)
{
    // Uses the name as written in the list, not the resolved path, so a relative entry shows up as
    // relative.
    QStringList out;
    for (const auto &e : entries)
        out << QStringLiteral("%1=%2").arg(e.fileName).arg(e.seconds);
    return out;
}

} // namespace

class TestDisplayList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseLine_data();
    void parseLine();
    void read_data();
    void read();
    void readMissingOrUnreadable();
    void writeAndReadBack();
    void writeFailure();
    void location_data();
    void location();

private:
    QTemporaryDir m_dir;
    QString m_pics;
};

void TestDisplayList::initTestCase()
{
    // Qt Test runs this before the other tests and their data functions, so m_pics is set by the
    // time read_data builds its rows.
    QVERIFY(m_dir.isValid());
    m_pics = m_dir.filePath(QStringLiteral("pics"));
    QVERIFY(QDir().mkpath(m_pics));
    // "c,d.png" really exists, so the row that lists it can only come back empty because of the
    // comma, not for want of a file.
    for (const char *name : {"a.png", "b.jpg", "c,d.png", "e f.bmp"})
        writeFile(m_pics + u'/' + QLatin1StringView(name), "x");
}

void TestDisplayList::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("seconds");

    // Without a usable whole number after the comma an entry plays for 7 seconds; the rows with a
    // word, nothing or a decimal there expect the same.
    QTest::newRow("file name only") << "/p/a.png"
                                    << "/p/a.png" << 7;
    QTest::newRow("comma and 12 with spaces") << "  /p/a.png ,  12  "
                                              << "/p/a.png" << 12;
    QTest::newRow("comma and a word") << "/p/a.png, long"
                                      << "/p/a.png" << 7;
    QTest::newRow("comma, nothing after") << "/p/a.png,"
                                          << "/p/a.png" << 7;
    QTest::newRow("decimal is not an integer") << "/p/a.png, 2.5"
                                               << "/p/a.png" << 7;
    // The cut leaves "/p/c" as the name and "d.png, 4" as the time, which is no integer and so
    // falls back to 7.
    QTest::newRow("file name ends at the first comma") << "/p/c,d.png, 4"
                                                       << "/p/c" << 7;
    // Zero and negative numbers are valid integers, so they are raised to 1 instead of falling
    // back to 7.
    QTest::newRow("zero plays 1 second") << "/p/a.png, 0"
                                         << "/p/a.png" << 1;
    QTest::newRow("negative plays 1 second") << "/p/a.png, -5"
                                             << "/p/a.png" << 1;
    QTest::newRow("large kept") << "/p/a.png, 5000"
                                << "/p/a.png" << 5000;
}

void TestDisplayList::parseLine()
{
    QFETCH(QString, line);
    QFETCH(QString, fileName);
    QFETCH(int, seconds);

    // The names in the table are absolute, so the folder "/list" must have no effect and the path
    // equals the name.
    const DisplayListEntry e = sv::app::parseDisplayListLine(line, QStringLiteral("/list"));
    QCOMPARE(e.fileName, fileName);
    QCOMPARE(e.path, fileName);
    QCOMPARE(e.seconds, seconds);
}

void TestDisplayList::read_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");

    const QByteArray pics = m_pics.toUtf8();
    // Of the five lines, two are blank and gone.png does not exist. The two left keep their order,
    // and a.png, listed without a time, gets 7 seconds.
    QTest::newRow("blank lines and missing files dropped, order kept")
        << QByteArray(pics + "/b.jpg, 3\n\n   \n" + pics + "/gone.png, 9\n" + pics + "/a.png\n")
        << QStringList{m_pics + "/b.jpg=3", m_pics + "/a.png=7"};
    QTest::newRow("Windows line ends, no final line end") << QByteArray(pics + "/a.png, 10\r\n" + pics + "/b.jpg, 2")
                                                          << QStringList{m_pics + "/a.png=10", m_pics + "/b.jpg=2"};
    // The name is cut to ".../c", which does not exist, so the entry is dropped like any missing
    // file.
    QTest::newRow("file name with a comma cannot be listed") << QByteArray(pics + "/c,d.png, 4\n") << QStringList();
    QTest::newRow("file name with a blank")
        << QByteArray(pics + "/e f.bmp , 5\n") << QStringList{m_pics + "/e f.bmp=5"};
    // The list lies in the temporary folder, so "pics/a.png" resolves to an existing picture while
    // the entry keeps its relative text. The second line resolves to a file that does not exist.
    QTest::newRow("relative to the list's folder")
        << QByteArray("pics/a.png, 8\n../nowhere/a.png\n") << QStringList{"pics/a.png=8"};
    QTest::newRow("a folder is not a picture") << QByteArray(pics + "\n") << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestDisplayList::read()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);

    const QString path = m_dir.filePath(QStringLiteral("DisplayList.txt"));
    writeFile(path, text);
    const auto list = sv::app::readDisplayList(path);
    QCOMPARE(describe(list), entries);
    // describe shows only the names, so this is what checks that relative entries were resolved to
    // real files.
    for (const auto &e : list)
        QVERIFY2(QFile::exists(e.path), qPrintable(e.path));
}

void TestDisplayList::readMissingOrUnreadable()
{
    // A list that does not exist reads as an empty one, without an exception.
    QVERIFY(sv::app::readDisplayList(m_dir.filePath(QStringLiteral("none.txt"))).isEmpty());
    // A folder where the file should be cannot be read either.
    QVERIFY(sv::app::readDisplayList(m_pics).isEmpty());
}

void TestDisplayList::writeAndReadBack()
{
    // The folder "new" does not exist yet, so the write has to create it.
    const QString path = m_dir.filePath(QStringLiteral("new/DisplayList.txt"));
    // The first entry is absolute, so its base folder does not matter. The second is resolved
    // against "new", giving new/pics/b.jpg, which was never created.
    const QList<DisplayListEntry> entries{
        sv::app::parseDisplayListLine(m_pics + "/a.png, 10", m_dir.path()),
        sv::app::parseDisplayListLine("pics/b.jpg, 999", m_dir.filePath(QStringLiteral("new"))),
    };
    sv::app::writeDisplayList(path, entries);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Each entry is written as its original name, a comma, a blank and the seconds, so relative
    // names stay relative. Opening in text mode makes the comparison independent of the platform's
    // line ends.
    QCOMPARE(QString::fromUtf8(file.readAll()), m_pics + QStringLiteral("/a.png, 10\npics/b.jpg, 999\n"));

    // The relative entry's picture is not beside the new list, so only the
    // first comes back.
    QCOMPARE(describe(sv::app::readDisplayList(path)), QStringList{m_pics + "/a.png=10"});

    // Writing again replaces the list.
    sv::app::writeDisplayList(path, {});
    QVERIFY(sv::app::readDisplayList(path).isEmpty());
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestDisplayList::writeFailure()
{
    // A file where the folder should be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    writeFile(blocker, "x");
    // No folder can be made beneath a regular file, whatever rights the user has, so the write
    // fails on any machine.
    QVERIFY_THROWS_EXCEPTION(sv::app::DisplayListError,
                             sv::app::writeDisplayList(blocker + QStringLiteral("/DisplayList.txt"), {}));
}

void TestDisplayList::location_data()
{
    QTest::addColumn<QString>("settingsDir");
    QTest::addColumn<bool>("programDirWritable");
    QTest::addColumn<QString>("expectedFolder");

    QTest::newRow("settings folder wins") << "/profile" << true << "/profile";
    // "program" is only a marker; location() replaces it with the program folder it picked.
    QTest::newRow("beside a writable program") << "" << true << "program";
    QTest::newRow("installed program: application data") << "" << false << "/appdata";
}

void TestDisplayList::location()
{
    QFETCH(QString, settingsDir);
    QFETCH(bool, programDirWritable);
    QFETCH(QString, expectedFolder);

    // A program folder that does not exist is not writable either, which
    // stands in for a read-only one without depending on who runs the test.
    const QString programDir = programDirWritable ? m_dir.path() : m_dir.filePath(QStringLiteral("absent"));
    // In the first row the settings folder decides although the program folder is writable too;
    // application data is used only when neither serves.
    const QString folder = expectedFolder == u"program" ? programDir : expectedFolder;
    QCOMPARE(sv::app::displayListPathIn(settingsDir, programDir, QStringLiteral("/appdata")),
             folder + QStringLiteral("/DisplayList.txt"));
}

QTEST_GUILESS_MAIN(TestDisplayList)
#include "tst_displaylist.moc"
