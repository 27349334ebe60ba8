// The meet-mode board as a widget: its controls by name, the layout applied
// and followed, lines, session groups, colours and colour mode, and no text
// cut off at the usual screen sizes with the font actually drawn.

#include "display/meetmode/MeetMode.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace sv::display;

// Lets the type travel in a QVariant, which addColumn and QFETCH need. The macro has to stand at
// global scope with the full type name, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(sv::display::DetailStyle)
Q_DECLARE_METATYPE(sv::BgrColor)

namespace {

// Marks a field that has no value, which is not the same as zero: an absent field leaves its label
// empty.
constexpr double kAbsent = BoardLine::kAbsent;

// Copies the channels one by one, so the comparison does not depend on the order in which BgrColor
// packs them.
QColor rgb(sv::BgrColor c)
{
    return QColor(c.red(), c.green(), c.blue());
}

QColor textColour(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

// Reads the palette only. A child widget paints this colour just when autoFillBackground is on,
// which is why the colour tests check that flag as well.
QColor fillColour(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// A full line: widest usual values in every field.
BoardLine wideLine(const QString &number, const QString &name, double score)
{
    BoardLine l;
    l.number = number;
    l.name = name;
    l.score = score;
    // Other tests count on these values: judge 1 must show as "10.00" and start as "12.34". Change
    // them here and those expectations have to follow.
    l.judge1 = l.judge2 = l.judge3 = l.judge4 = 10.0;
    l.start = 12.345;
    l.bscore = 9.8756;
    l.adjust = 10.0;
    l.dbonus = 10.0;
    l.ebonus = 0.8;
    l.stick = 0.8;
    return l;
}

} // namespace

// init() and cleanup() run around each test function and each data row, so every case starts from
// a new board with six events, white text on black, no lines and open scoring off.
class TestMeetMode : public QObject
{
    Q_OBJECT

private:
    // The display window and its content panel pnlDisplay, the board's parent.
    std::unique_ptr<QWidget> m_window;
    // Neither raw pointer owns anything. The window is parent to the host and the host to the
    // board, so resetting m_window deletes all three, and both pointers are stale until the next
    // init().
    QWidget *m_host = nullptr;
    TfrmMeetMode *m_board = nullptr;

    // Aborts the whole run on an unknown name, so callers can use the result without a null check.
    // A mistyped name cannot pass as an empty label.
    QLabel *label(const QString &name) const
    {
        auto *l = m_board->findChild<QLabel *>(name);
        if (!l)
            qFatal("no label %s", qPrintable(name));
        return l;
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        // As large as the biggest size under test, so the host can grow to 3840 x 2160 and still
        // fit inside its window.
        m_window->resize(3840, 2160);
        m_host = new QWidget(m_window.get());
        m_host->resize(1024, 768);
        m_board = new TfrmMeetMode(m_host);
    }
    void cleanup() { m_window.reset(); }

    // --- Creation ----------------------------------------------------------

    void createsEveryControlEmpty()
    {
        QCOMPARE(m_board->windowTitle(), QStringLiteral("Meet Mode"));
        QVERIFY(m_board->findChild<QWidget *>("Panel1"));
        for (const char *shape : {"shpTop", "shpBottom", "shpLeft", "shpRight", "shpLine1", "shpLine2", "shpLine3"})
            QVERIFY2(m_board->findChild<QWidget *>(shape), shape);
        QCOMPARE(label("lblSession")->text(), QStringLiteral("Session:"));
        QCOMPARE(label("lblEvent")->text(), QStringLiteral("Event"));
        QCOMPARE(label("lblNum")->text(), QStringLiteral("Num"));
        QCOMPARE(label("lblName")->text(), QStringLiteral("Name"));
        QCOMPARE(label("lblScore")->text(), QStringLiteral("Score"));
        QVERIFY(label("lblScore")->alignment() & Qt::AlignRight);
        QVERIFY(label("lblTitle")->text().isEmpty());
        // The names come from the same helper functions that the board's code offers, with rows
        // and details both counted from 1.
        for (int i = 1; i <= kBoardRows; ++i) {
            QStringList names{eventLabelName(i), numberLabelName(i), nameLabelName(i), scoreLabelName(i)};
            for (int k = 1; k <= kBoardDetails; ++k)
                names << detailValueName(k, i) << detailCaptionName(k, i);
            for (const QString &n : names)
                QVERIFY2(label(n)->text().isEmpty(), qPrintable(n));
            // Tests the one flag with & because the alignment also holds a vertical part, which is
            // of no interest here.
            QVERIFY(label(scoreLabelName(i))->alignment() & Qt::AlignRight);
            // Label names count from 1 but the value array counts from 0, so value[0] must be
            // detail 1 of the row.
            QCOMPARE(m_board->RowLabels(i).value[0], label(detailValueName(1, i)));
        }
        QCOMPARE(m_board->EventCount(), 6);

        // Design colours: black background, everything else white.
        QCOMPARE(fillColour(m_board->Panel1), QColor(Qt::black));
        QCOMPARE(fillColour(m_board->shpLine3), QColor(Qt::white));
        QCOMPARE(textColour(label("lblEvent")), QColor(Qt::white));
        QCOMPARE(textColour(label("lblTitle")), QColor(Qt::white));
        QCOMPARE(textColour(label("lblScore1")), QColor(Qt::white));
    }

    // --- Layout ------------------------------------------------------------

    void followsItsParentAndAppliesTheLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("3840x2160") << QSize(3840, 2160);
    }
    void followsItsParentAndAppliesTheLayout()
    {
        QFETCH(QSize, size);
        m_board->SetOpenScoring(true);
        m_board->SetEventCount(4);
        // Shown before the resize on purpose: Qt holds back the resize event of a hidden widget
        // until it is shown, and the board follows its parent through such events.
        m_window->show();
        m_host->resize(size);
        QCOMPARE(m_board->size(), size);
        QCOMPARE(m_board->Panel1->size(), size);

        const BoardFontMeasurer real;
        // The expected geometry comes from the layout function itself, given the same size, count
        // and style. The test therefore proves that the board applies the layout to its widgets,
        // not that the layout's numbers are right.
        const MeetBoardLayout want = layoutMeetBoard({size, 4, true, m_board->Style()}, real);
        QCOMPARE(m_board->Layout().RowPitch, want.RowPitch);
        for (const PlacedLabel &p : want.all()) {
            const QWidget *w = m_board->findChild<QWidget *>(p.name);
            QVERIFY2(w, qPrintable(p.name));
            QCOMPARE(w->geometry(), p.rect);
            // Entries without a font size are skipped; only their geometry is compared.
            if (p.fontPx > 0)
                QCOMPARE(w->font().pixelSize(), p.fontPx);
        }
    }

    void hiddenBoardStillLaysOutOnRequest()
    {
        // The display window sizes pnlDisplay before the board is shown.
        m_host->resize(1920, 1080);
        // Called directly because nothing is shown in this test, so no resize event reaches the
        // board by itself. The result must match a layout for the starting state: six events, open
        // scoring off.
        m_board->Panel1Resize();
        QCOMPARE(m_board->Panel1->size(), QSize(1920, 1080));
        QCOMPARE(label("lblScore")->geometry(),
                 layoutMeetBoard({{1920, 1080}, 6, false, m_board->Style()}, BoardFontMeasurer()).lblScore.rect);
    }

    // The fit with the real font: every shown text inside its label, every
    // label inside the panel and left of the right-hand frame.
    void nothingClipped_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("open");
        QTest::addColumn<DetailStyle>("style");
        const QSize sizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
        struct Case
        {
            const char *tag;
            int count;
            bool open;
            DetailStyle style;
        };
        const Case cases[] = {
            {"4, closed", 4, false, DetailStyle::ScoreMethod1},
            {"6, closed", 6, false, DetailStyle::Judges},
            {"4, SM1 bonus", 4, true, DetailStyle::ScoreMethod1Bonus},
            {"6, SM1 bonus", 6, true, DetailStyle::ScoreMethod1Bonus},
            {"6, judges", 6, true, DetailStyle::Judges},
            {"3, SM1", 3, true, DetailStyle::ScoreMethod1},
            {"1, SM1 bonus", 1, true, DetailStyle::ScoreMethod1Bonus},
        };
        // Three sizes times seven cases make 21 rows, tagged for example "1024x768 4, closed".
        for (QSize s : sizes)
            for (const Case &c : cases)
                QTest::addRow("%dx%d %s", s.width(), s.height(), c.tag) << s << c.count << c.open << c.style;
    }
    void nothingClipped()
    {
        QFETCH(QSize, size);
        QFETCH(int, count);
        QFETCH(bool, open);
        QFETCH(DetailStyle, style);
        m_host->resize(size);
        m_window->show();
        m_board->SetDetailStyle(style);
        m_board->SetOpenScoring(open);
        // Six event names are passed whatever the count. With a count of 4 the last two rows are
        // hidden, and the visibility check in the loop passes over them.
        m_board->ShowSessionGroup({"1 - Level 10", count, {"Floor", "Pomm", "Rings", "Vault", "PBars", "HBar"}});
        for (int n = 1; n <= count; ++n)
            m_board->SetEventLine(n, wideLine("9999", "M Wood", 99.999));

        int checked = 0;
        for (const QLabel *l : m_board->Panel1->findChildren<QLabel *>()) {
            // Without open scoring the details are written but have no room.
            if (!l->isVisible() || l->text().isEmpty() || l->geometry().isEmpty())
                continue;
            const QFontMetrics fm(l->font());
            const QRect r = l->geometry();
            QVERIFY2(fm.horizontalAdvance(l->text()) <= r.width(), qPrintable(QStringLiteral("%1 \"%2\" %3 wide in %4")
                                                                                  .arg(l->objectName(), l->text())
                                                                                  .arg(fm.horizontalAdvance(l->text()))
                                                                                  .arg(r.width())));
            QVERIFY2(fm.height() <= r.height(), qPrintable(l->objectName()));
            // Uses left + width because QRect::right() is one less than that. On a panel 1024 wide
            // a label may reach x = 1016 at most.
            QVERIFY2(r.left() >= 8 && r.left() + r.width() <= size.width() - 8, qPrintable(l->objectName()));
            QVERIFY2(r.top() >= 8 && r.top() + r.height() <= size.height(), qPrintable(l->objectName()));
            ++checked;
        }
        // Title line, headings, and per row event, number, name, score and
        // the details the style shows.
        const int details = !open ? 0 : style == DetailStyle::ScoreMethod1 ? 4 : style == DetailStyle::Judges ? 5 : 6;
        // Guards against a loop that skips labels and so passes without measuring them. The 6 are
        // the title, the session caption and four headings; each detail adds a value and a
        // caption. Six rows with SM1 bonus give 6 + 6 * (4 + 2 * 6) = 102, four closed rows 6 + 4
        // * 4 = 22.
        QCOMPARE(checked, 6 + count * (4 + 2 * details));
    }

    void rowsBeyondTheCountHideButKeepTheirTexts()
    {
        m_board->SetEventLine(6, wideLine("77", "A Rows", 13.000));
        m_board->SetEventCount(4);
        QCOMPARE(m_board->EventCount(), 4);
        // The window is not shown in this test, so isVisible() would be false for every label.
        // isVisibleTo() tells whether the label would appear if the board did.
        QVERIFY(label("lblNum4")->isVisibleTo(m_board));
        QVERIFY(!label("lblNum5")->isVisibleTo(m_board));
        QVERIFY(!label("lblScore6")->isVisibleTo(m_board));
        QCOMPARE(label("lblNum6")->text(), QStringLiteral("77"));
        // Placed on by the same pitch, below the last row.
        const MeetBoardLayout &L = m_board->Layout();
        // Row n starts at FirstRowTop + (n - 1) * RowPitch, so row 5 lies four pitches down.
        // Hidden rows are still placed and can be shown again.
        QCOMPARE(label("lblNum5")->y(), L.FirstRowTop + 4 * L.RowPitch);

        m_board->SetEventCount(6);
        QVERIFY(label("lblScore6")->isVisibleTo(m_board));
        QCOMPARE(label("lblName6")->text(), QStringLiteral("A Rows"));
    }

    // --- Lines -------------------------------------------------------------

    void eventLineFillsTheRow()
    {
        m_board->SetDetailStyle(DetailStyle::ScoreMethod1Bonus);
        m_board->SetOpenScoring(true);
        // The fields are filled by position: number, name, score, four absent judges, then start
        // 12.345, bscore 9.8756 and four more, of which the second is absent and leaves detail 3
        // blank. Reordering the members of BoardLine would change this test without a compile
        // error.
        m_board->SetEventLine(2, BoardLine{"123", "J Smith", 14.85, kAbsent, kAbsent, kAbsent, kAbsent, 12.345, 9.8756,
                                           0.3, kAbsent, 0.2, 0.1});
        QCOMPARE(label("lblNum2")->text(), QStringLiteral("123"));
        QCOMPARE(label("lblName2")->text(), QStringLiteral("J Smith"));
        QCOMPARE(label("lblScore2")->text(), QStringLiteral("14.850"));
        QVERIFY(!label("lblScore2")->autoFillBackground());
        // In these names the first digit is the detail, the second the row, and a trailing "a"
        // means the caption: lblOS12a is the caption of detail 1 in row 2.
        QCOMPARE(label("lblOS12a")->text(), QStringLiteral("D:"));
        // The two details are formatted differently. 12.345 must give 12.34 and not 12.35, while
        // 9.8756 goes up to 9.876, so one common rule of cutting or rounding half up would fail
        // one of them.
        QCOMPARE(label("lblOS12")->text(), QStringLiteral("12.34"));
        QCOMPARE(label("lblOS22")->text(), QStringLiteral("9.876"));
        QVERIFY(label("lblOS32a")->text().isEmpty()); // D+ absent
        QVERIFY(label("lblOS32")->text().isEmpty());
        QCOMPARE(label("lblOS42")->text(), QStringLiteral("0.2"));
        QCOMPARE(label("lblOS62a")->text(), QStringLiteral("ND:"));
        QVERIFY(label("lblNum1")->text().isEmpty()); // only row 2 changed

        // A line with nothing in it must clear the whole row, captions included, or the previous
        // competitor's details would stay on the board.
        m_board->SetEventLine(2, BoardLine{QString(), QString(), kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent,
                                           kAbsent, kAbsent, kAbsent, kAbsent, kAbsent});
        for (const char *n : {"lblNum2", "lblName2", "lblScore2", "lblOS12", "lblOS12a", "lblOS62", "lblOS62a"})
            QVERIFY2(label(n)->text().isEmpty(), n);
    }

    void eventNumberOutOfRangeIsIgnored()
    {
        // 7 and 0 are the nearest numbers outside the rows 1 to 6. The loop looks at all rows, so
        // a number wrapped or clamped into range would be noticed.
        m_board->SetEventLine(7, wideLine("1", "X", 9.000));
        m_board->SetEventLine(0, wideLine("1", "X", 9.000));
        for (int i = 1; i <= kBoardRows; ++i)
            QVERIFY(label(numberLabelName(i))->text().isEmpty());
    }

    void openScoringOffShowsNoDetails()
    {
        QVERIFY(!m_board->OpenScoring());
        m_board->SetEventLine(1, wideLine("5", "B Cole", 13.000));
        // Written, but the labels have no room to show it.
        QCOMPARE(label("lblOS11")->text(), QStringLiteral("10.00"));
        QCOMPARE(m_board->Layout().detailFontPx, 0);
        for (int k = 1; k <= kBoardDetails; ++k) {
            // Without open scoring the detail labels shrink to nothing but keep their text, so
            // switching it on needs only a new layout.
            QCOMPARE(label(detailValueName(k, 1))->size(), QSize(0, 0));
            QCOMPARE(label(detailCaptionName(k, 1))->size(), QSize(0, 0));
        }

        // Switching open scoring on lays out again and the held line's
        // details appear with their captions.
        m_board->SetOpenScoring(true);
        QVERIFY(label("lblOS11")->height() > 0);
        QCOMPARE(label("lblOS11a")->text(), QStringLiteral("J1:"));
        QCOMPARE(label("lblOS11")->text(), QStringLiteral("10.00"));
    }

    void detailStyleChangeRewritesHeldLines()
    {
        m_board->SetOpenScoring(true);
        m_board->SetDetailStyle(DetailStyle::Judges);
        m_board->SetEventLine(3, wideLine("8", "C Dee", 12.000));
        QCOMPARE(label("lblOS13a")->text(), QStringLiteral("J1:"));
        // No new line is sent here. The board has to keep the line's values, because detail 1
        // changes from judge 1 (10.0) to start (12.345), which cannot be worked out from the text
        // already shown.
        m_board->SetDetailStyle(DetailStyle::ScoreMethod1);
        QCOMPARE(label("lblOS13a")->text(), QStringLiteral("D:"));
        QCOMPARE(label("lblOS13")->text(), QStringLiteral("12.34"));
        // This style shows only four details, so the fifth, filled under Judges, has to be
        // cleared.
        QVERIFY(label("lblOS53a")->text().isEmpty());
        // Caption widths follow the new captions.
        QCOMPARE(label("lblOS13a")->width(), QFontMetrics(label("lblOS13a")->font()).horizontalAdvance("D:"));
    }

    // --- Session group -----------------------------------------------------

    void sessionGroup()
    {
        // The three parts are the session text, the number of events and their names in row order.
        m_board->ShowSessionGroup({"2 - Level 8 & 9", 4, {"Vault", "Bars", "Beam", "Floor"}});
        QCOMPARE(label("lblTitle")->text(), QStringLiteral("2 - Level 8 & 9"));
        QCOMPARE(m_board->EventCount(), 4);
        QCOMPARE(label("lblEvent1")->text(), QStringLiteral("Vault"));
        QCOMPARE(label("lblEvent4")->text(), QStringLiteral("Floor"));
        QVERIFY(label("lblEvent5")->text().isEmpty());

        // No session in the box: the title stays; events still change.
        m_board->ShowSessionGroup({QString(), 6, {"Floor", "Pomm", "Rings", "Vault", "PBars", "HBar"}});
        QCOMPARE(label("lblTitle")->text(), QStringLiteral("2 - Level 8 & 9"));
        QCOMPARE(m_board->EventCount(), 6);
        QCOMPARE(label("lblEvent2")->text(), QStringLiteral("Pomm"));
        QCOMPARE(label("lblEvent6")->text(), QStringLiteral("HBar"));

        // An event group without events shows no rows.
        m_board->ShowSessionGroup({QString(), 0, {}});
        // Zero is a valid count and hides even the first row; it does not fall back to six.
        QCOMPARE(m_board->EventCount(), 0);
        QVERIFY(!label("lblEvent1")->isVisibleTo(m_board));
    }

    // --- Colours -----------------------------------------------------------

    void colourSetters_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QStringList>("painted");
        QTest::addColumn<QStringList>("notPainted");
        // The unpainted lists name close neighbours that are easy to catch by mistake: the caption
        // lblOS43a takes the header colour, while its value lblOS43 belongs to the score colour.
        QTest::newRow("header") << "header" << QStringList{"lblSession", "lblEvent",  "lblNum",  "lblName",
                                                           "lblScore",   "lblEvent3", "lblOS43a"}
                                << QStringList{"lblTitle", "lblNum3", "lblScore3", "lblOS43"};
        QTest::newRow("name") << "name" << QStringList{"lblTitle", "lblNum1", "lblName6"}
                              << QStringList{"lblSession", "lblEvent1", "lblScore1", "lblOS11"};
        QTest::newRow("score") << "score" << QStringList{"lblScore2", "lblOS12", "lblOS66"}
                               << QStringList{"lblScore", "lblOS12a", "lblName2"};
    }
    void colourSetters()
    {
        QFETCH(QString, setter);
        QFETCH(QStringList, painted);
        QFETCH(QStringList, notPainted);
        const sv::BgrColor c = sv::bgr::Yellow;
        if (setter == "header")
            m_board->SetHeaderColor(c);
        else if (setter == "name")
            m_board->SetNameColor(c);
        else
            m_board->SetScoreColor(c);
        // QVERIFY2 is used in place of QCOMPARE so that a failure names the label that has the
        // wrong colour.
        for (const QString &n : painted)
            QVERIFY2(textColour(label(n)) == rgb(c), qPrintable(n));
        for (const QString &n : notPainted)
            QVERIFY2(textColour(label(n)) == QColor(Qt::white), qPrintable(n));
    }

    void borderAndBackground()
    {
        m_board->SetBorderColor(sv::bgr::Lime);
        for (QWidget *s : {m_board->shpTop, m_board->shpBottom, m_board->shpLeft, m_board->shpRight, m_board->shpLine1,
                           m_board->shpLine2, m_board->shpLine3}) {
            // Without the fill flag the frame pieces would hold the right palette colour and still
            // not be painted.
            QVERIFY(s->autoFillBackground());
            QCOMPARE(fillColour(s), QColor(Qt::green));
        }
        m_board->SetBackgroundColor(sv::bgr::Blue);
        QCOMPARE(fillColour(m_board->Panel1), QColor(Qt::blue));
        QCOMPARE(m_board->BackgroundColor(), sv::bgr::Blue);
    }

    void colourMode_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<sv::BgrColor>("block");
        // Unlike the black a new board has, so the two background rows cannot pass merely because
        // the block was left unpainted.
        const sv::BgrColor bg = sv::BgrColor::fromRgb(10, 20, 30);
        QTest::newRow("14.85 -> Color1") << 14.85 << sv::bgr::Blue;
        QTest::newRow("14.0 -> Color2") << 14.0 << sv::bgr::Red;
        QTest::newRow("0.5 -> background") << 0.5 << bg;
        QTest::newRow("blank line -> background") << kAbsent << bg;
    }
    void colourMode()
    {
        QFETCH(double, score);
        QFETCH(sv::BgrColor, block);
        m_board->SetBackgroundColor(sv::BgrColor::fromRgb(10, 20, 30));
        m_board->SetColorMode(true);
        BoardLine line; // blank unless a score is given
        // An exact comparison works here because the value comes unchanged from the data table; no
        // arithmetic has touched it.
        if (score != kAbsent)
            line = wideLine("42", "D Eve", score);
        m_board->SetEventLine(1, line);
        QLabel *s = label("lblScore1");
        // In colour mode the block takes the place of the figures, so the score label must be
        // empty as well as filled.
        QVERIFY(s->text().isEmpty());
        QVERIFY(s->autoFillBackground());
        QCOMPARE(fillColour(s), rgb(block));
    }

    void colourModeActsAtOnce()
    {
        m_board->SetEventLine(1, wideLine("42", "D Eve", 14.850));
        // The blank line gives a second row that has no score range to match, so its block shows
        // the background colour throughout the test.
        m_board->SetEventLine(2, BoardLine{});
        QLabel *s1 = label("lblScore1");
        QLabel *s2 = label("lblScore2");

        // No line is sent again after this. Each change below has to repaint from the lines the
        // board already holds.
        m_board->SetColorMode(true);
        QVERIFY(s1->text().isEmpty());
        QCOMPARE(fillColour(s1), rgb(sv::bgr::Blue));
        QCOMPARE(fillColour(s2), QColor(Qt::black));

        // New ranges for event 1 repaint its block.
        sv::ColorModeTable t = sv::ColorModeTable::defaults(1);
        // With the first bound raised to 15.0, a score of 14.85 no longer reaches it and drops
        // from the first colour, Blue, to the second, Red.
        t.bounds[0] = 15.0;
        m_board->SetColorModeTable(1, t);
        QCOMPARE(fillColour(s1), rgb(sv::bgr::Red));

        // Chroma key: the blank row's block follows the new background.
        m_board->SetBackgroundColor(sv::bgr::Lime);
        QCOMPARE(fillColour(s2), QColor(Qt::green));
        // Row 1 matches a range, so a new background must leave its block alone.
        QCOMPARE(fillColour(s1), rgb(sv::bgr::Red));

        m_board->SetColorMode(false);
        // The label was empty in colour mode, so the score has to be formatted again from the held
        // line, with three decimals. The fill is switched off for the blank row too, or its block
        // would remain.
        QCOMPARE(s1->text(), QStringLiteral("14.850"));
        QVERIFY(!s1->autoFillBackground());
        QVERIFY(!s2->autoFillBackground());
    }
};

QTEST_MAIN(TestMeetMode)
#include "tst_meetmode.moc"
