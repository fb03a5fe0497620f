// How the log pane looks: sent and received entries apart at a glance in any palette, find marks
// that read, a font whose columns hold whatever the desktop calls "fixed", and error replies that
// explain themselves.
#include "window/LogViewLook.h"
#include "dialogs/ErrorMsgsDlg.h"
#include "settings/LogMode.h"
#include "window/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QHelpEvent>
#include <QImage>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Distance(const QColor& a, const QColor& b) {
    const double dr = a.red() - b.red();
    const double dg = a.green() - b.green();
    const double db = a.blue() - b.blue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}

QPalette Dark(const QColor& link) {
    QPalette p = QApplication::style()->standardPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        p.setColor(group, QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        p.setColor(group, QPalette::Base, QColor(0x1b, 0x1e, 0x20));
        p.setColor(group, QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
        p.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        p.setColor(group, QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
        p.setColor(group, QPalette::Link, link);
    }
    return p;
}

struct NamedPalette {
    const char* name;
    QPalette palette;
};

/// Palettes a technician meets: the light default, a dark theme, a dark one that left the link
/// colour at the light theme's blue, and one whose links look like its text.
std::vector<NamedPalette> Palettes() {
    return {
        {"light", QApplication::style()->standardPalette()},
        {"dark", Dark(QColor(0x1d, 0x99, 0xf3))},
        {"dark with the light theme's link blue", Dark(QColor(0, 0, 255))},
        {"dark with links like text", Dark(QColor(0xfc, 0xfc, 0xfc))},
    };
}

/// The pixel of area that stands out most from background: the pen a text or mark was drawn with.
QColor Ink(const QImage& image, const QRect& area, const QColor& background) {
    QColor best = background;
    double most = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double contrast = LogViewLook::Contrast(c, background);
            if (contrast > most) {
                most = contrast;
                best = c;
            }
        }
    return best;
}

/// Which pixels of area differ from background.
std::vector<bool> InkMask(const QImage& image, const QRect& area, const QColor& background) {
    std::vector<bool> mask;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            mask.push_back(Distance(image.pixelColor(x, y), background) > 40);
    return mask;
}

/// The columns (x from, to) of the pixels in area that differ from background; {-1, -1} when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area, const QColor& background) {
    int from = -1;
    int to = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Distance(image.pixelColor(x, y), background) > 40) {
                from = from < 0 ? x : std::min(from, x);
                to = std::max(to, x);
            }
    return {from, to};
}

/// A shown pane of a fixed size over its own log.
class LogLook : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(500, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void Settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view.RefreshPending(); }, 2000));
        QCoreApplication::processEvents();
    }
    QImage Shot() { return view.viewport()->grab().toImage(); }
    /// The band of a line from x to the pane's right edge.
    QRect Band(int line, int x) const {
        return QRect(x, line * view.CharacterRect(0).height(), view.viewport()->width() - x,
                     view.CharacterRect(0).height());
    }
    /// The margin left of a line's text, where its mark is.
    QRect Margin(int line) const {
        return QRect(0, line * view.CharacterRect(0).height(), view.TextLeft() - CLogView::kLeftMargin,
                     view.CharacterRect(0).height());
    }

    LogDocument log;
    CLogView view{log};
};

} // namespace

// In every palette, with labels or without, a sent entry and a received one differ in colour and in
// their margin's mark, both read on the base, and a notice has no mark.
TEST_F(LogLook, SentAndReceivedDifferByColourAndMarkInEveryPalette) {
    for (const NamedPalette& p : Palettes()) {
        for (const bool details : {true, false}) {
            SCOPED_TRACE(std::string(p.name) + (details ? ", with details" : ", without details"));
            view.setPalette(p.palette);
            log.Clear();
            log.AppendText(details ? "Sent (/dev/ttyUSB0):  " : "", LogDirection::Sent);
            log.AppendData("?V\r", LogMixed, LogDirection::Sent);
            log.AppendText("\r\n", LogDirection::Sent);
            log.AppendText(details ? "Received (/dev/ttyUSB0): " : "", LogDirection::Received);
            log.AppendReceived("V2.10\r", LogMixed);
            log.AppendText("\r\n", LogDirection::Received);
            log.AppendText("Be sure to setup your connection \r\n");
            Settle();
            const QImage image = Shot();
            const QColor base = p.palette.color(QPalette::Base);
            const QColor sent = Ink(image, Band(0, view.TextLeft()), base);
            const QColor received = Ink(image, Band(1, view.TextLeft()), base);
            EXPECT_GE(LogViewLook::Contrast(sent, base), LogViewLook::kReadableContrast)
                << sent.name().toStdString();
            EXPECT_GE(LogViewLook::Contrast(received, base), LogViewLook::kReadableContrast)
                << received.name().toStdString();
            EXPECT_GT(Distance(sent, received), 60)
                << sent.name().toStdString() << " and " << received.name().toStdString() << " look alike";

            const std::vector<bool> sentMark = InkMask(image, Margin(0), base);
            const std::vector<bool> receivedMark = InkMask(image, Margin(1), base);
            EXPECT_NE(std::count(sentMark.begin(), sentMark.end(), true), 0) << "a sent entry has a mark";
            EXPECT_NE(std::count(receivedMark.begin(), receivedMark.end(), true), 0) << "a reply has a mark";
            EXPECT_NE(sentMark, receivedMark) << "the two marks have different shapes";
            EXPECT_LT(Distance(Ink(image, Margin(0), base), sent), 40) << "the mark has its entry's colour";
            EXPECT_LT(Distance(Ink(image, Margin(1), base), received), 40)
                << "the mark has its entry's colour";
            const std::vector<bool> noticeMark = InkMask(image, Margin(2), base);
            EXPECT_EQ(std::count(noticeMark.begin(), noticeMark.end(), true), 0) << "a notice has no mark";
        }
    }
}

// A find mark stands out from the base and from the selection, and the text on it reads, in sent and
// received entries alike.
TEST_F(LogLook, FindMarksReadInEveryPalette) {
    for (const NamedPalette& p : Palettes()) {
        SCOPED_TRACE(p.name);
        view.setPalette(p.palette);
        log.Clear();
        log.AppendText("Sent (COM1):  ?V<0D>\r\n", LogDirection::Sent);
        log.AppendText("Received (COM1): V2.10<0D>\r\n", LogDirection::Received);
        view.SetHighlight(QStringLiteral("V2.10"), true);
        Settle();
        const QImage image = Shot();
        for (const qsizetype at : {qsizetype(15), log.Store().LineStart(1) + 17}) {
            SCOPED_TRACE(at);
            const QRect first = view.CharacterRect(at);
            const QRect match(first.topLeft(), QSize(first.width() * (at == 15 ? 1 : 5), first.height()));
            if (at == 15) {
                // "V" of "?V" is no match: only the base is behind it.
                EXPECT_EQ(image.pixelColor(first.left() + 1, first.top()), p.palette.color(QPalette::Base));
                continue;
            }
            // The row's top pixel lies above the glyphs: the mark's own colour.
            const QColor background = image.pixelColor(match.left() + 1, match.top());
            EXPECT_GT(Distance(background, p.palette.color(QPalette::Base)), 20) << "the mark shows";
            EXPECT_GT(Distance(background, p.palette.color(QPalette::Highlight)), 20)
                << "the mark is not the selection";
            const QColor text = Ink(image, match, background);
            EXPECT_GE(LogViewLook::Contrast(text, background), LogViewLook::kReadableContrast)
                << text.name().toStdString() << " on " << background.name().toStdString();
        }
    }
}

// A desktop whose "fixed" font is proportional: the pane takes a monospace family of the same size
// when there is one.
TEST(LogLookFont, AProportionalFixedFontIsReplacedByAMonospaceOne) {
    const QFont proportional(QStringLiteral("DejaVu Sans"), 11);
    ASSERT_EQ(QFontInfo(proportional).family(), "DejaVu Sans") << "the test needs fonts-dejavu-core";
    ASSERT_FALSE(LogViewLook::IsFixedPitch(proportional));
    const QFont chosen = LogViewLook::FixedPitchFont(proportional);
    EXPECT_TRUE(LogViewLook::UniformAdvance(chosen).has_value()) << QFontInfo(chosen).family().toStdString();
    EXPECT_EQ(chosen.pointSize(), 11);

    const QFont mono(QStringLiteral("DejaVu Sans Mono"), 11);
    ASSERT_TRUE(LogViewLook::IsFixedPitch(mono));
    EXPECT_EQ(QFontInfo(LogViewLook::FixedPitchFont(mono)).family(), "DejaVu Sans Mono") << "kept as it is";
}

// Whatever the font, the columns hold: a proportional one (all that is at hand) gets a cell for each
// character, and a monospace one drawn without hinting, whose letters are a fraction of a pixel
// narrower than a whole column, is spaced out to it. What the mouse selects over the glyphs on screen
// is what is copied, and a find mark covers the glyphs it found, however far along the line.
TEST_F(LogLook, WithAnyFontSelectionAndFindMarksStayOnTheirText) {
    const struct {
        QFont font;
        bool eachCharacter;
    } fonts[] = {
        {QFont(QStringLiteral("DejaVu Sans"), 11), true},
        {QFont(QStringLiteral("DejaVu Sans Mono"), 9), false},
    };
    view.resize(900, 200);
    for (const auto& f : fonts) {
        const QString family = f.font.family();
        SCOPED_TRACE(family.toStdString());
        ASSERT_EQ(QFontInfo(f.font).family(), family) << "the test needs fonts-dejavu-core";
        view.setFont(f.font);
        EXPECT_EQ(view.PaintsCells(), f.eachCharacter);
        log.Clear();
        // Blanks before wide letters: drawn as one string off the columns, the letters would sit
        // columns away from where the columns put them.
        log.AppendText(QString(40, ' ') + "WW\r\n", LogDirection::Received);
        log.AppendText(QString(40, 'i') + "MM\r\n", LogDirection::Received);
        Settle();
        const QColor base = view.palette().color(QPalette::Base);
        const QImage image = Shot();
        const auto [left, right] = InkColumns(image, Band(0, view.TextLeft()), base);
        ASSERT_GE(left, 0) << "the letters are painted";

        // Drag over the letters as they appear.
        const int y = Band(0, 0).center().y();
        QWidget* vp = view.viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(left, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(right + 1, y), vp->mapToGlobal(QPointF(right + 1, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(right + 1, y));
        EXPECT_EQ(view.SelectedText(), "WW");
        QApplication::clipboard()->clear();
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), view.SelectedText());

        // Every glyph of the found text lies on its mark, on both lines.
        view.Select(0, 0);
        for (const auto& [needle, line] :
             {std::pair{QStringLiteral("WW"), 0}, std::pair{QStringLiteral("MM"), 1}}) {
            SCOPED_TRACE(needle.toStdString());
            view.SetHighlight(needle, true);
            const QImage marked = Shot();
            const qsizetype start = log.Store().LineStart(line) + 40;
            const QRect mark = view.CharacterRect(start).united(view.CharacterRect(start + 1));
            const QColor markColour = view.Colours().matchBackground;
            EXPECT_EQ(marked.pixelColor(mark.left() + 1, mark.top()), markColour);
            const auto [inkLeft, inkRight] = InkColumns(marked, Band(line, mark.right() + 1), base);
            EXPECT_EQ(inkLeft, -1) << "a glyph right of its mark, at x " << inkLeft;
            // The letters themselves are inside the mark.
            const auto [letterLeft, letterRight] = InkColumns(marked, mark.adjusted(0, 1, 0, 0), markColour);
            EXPECT_GE(letterLeft, mark.left());
            EXPECT_LE(letterRight, mark.right());
            EXPECT_GE(letterLeft, 0) << "the letters are on the mark";
        }
        view.SetHighlight(QString(), true);
    }
}

// Resting the pointer on an error reply shows its row of the Error Messages table; the same letters
// elsewhere explain nothing.
TEST_F(LogLook, HoveringAnErrorReplyShowsItsRowOfTheErrorMessages) {
    log.AppendText("Sent (COM1):  E04<0D>\r\n", LogDirection::Sent);
    log.AppendText("Received (COM1): E04<0D>\r\n", LogDirection::Received);
    log.AppendText("Received (COM1): E045 XE04 E99<0D>\r\n", LogDirection::Received);
    log.AppendText("notice E04\r\n");
    log.AppendText("Received (COM1): E12\r\n", LogDirection::Received);
    Settle();
    // The window's own rows, its tabs read as separators.
    const auto row = [](const char* code) {
        for (QString line : CErrorMsgsDlg::Text().split('\n'))
            if (line.startsWith(QLatin1String(code) + '\t'))
                return line.replace(QRegularExpression(QStringLiteral("\t+")), QStringLiteral(" - "));
        return QString();
    };
    ASSERT_FALSE(row("E04").isEmpty());
    const auto at = [&](int line, int column) {
        return view.CharacterRect(log.Store().LineStart(line) + column).center();
    };
    struct Case {
        int line;
        int column;
        QString tip;
    };
    const Case cases[] = {
        {1, 17, row("E04")}, {1, 19, row("E04")}, {4, 18, row("E12")}, {0, 15, ""}, // sent, not a reply
        {1, 20, ""},                                                                // the <0D> after it
        {2, 18, ""},                                                                // E045
        {2, 24, ""},                                                                // XE04
        {2, 28, ""}, // E99 is no code of the table
        {3, 8, ""},  // a notice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("line %1 column %2").arg(c.line).arg(c.column).toStdString());
        EXPECT_EQ(view.ToolTipAt(at(c.line, c.column)), c.tip);
    }
    // The real event shows the tip.
    const QPoint point = at(1, 18);
    QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(view.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), row("E04"));
    EXPECT_TRUE(QToolTip::text().contains("Feature Not Available"));
    QToolTip::hideText();
}
