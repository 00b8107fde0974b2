// The windows right after start-up: names, captions, places, fonts and initial states, the
// menus, the memo's text as commands read it, and the Help and About menu items.
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>

#include "gui/main_window_fixture.h"
#include "gui/text_box/memo_edit.h"
#include "gui/text_box/memo_text.h"

namespace quorvane::test {
namespace {

using MainWindowStartTest = MainWindowTest;

// One row of the layout table. Positions are relative to the named parent, so a control on a tab
// page counts from that page's corner and not the window's. A row with x and width both 0 leaves
// the position unchecked.
struct Control {
    const char* name;
    // Compared with the object name of the direct parentWidget(), so putting a control inside
    // another container fails the test even if it looks the same on screen.
    const char* parent;
    QRect bounds;      // a width or height of 0: taken from the caption
    const char* text;  // caption, title or content
    // Stands last with a default so that only the rows of controls hidden at start have to spell
    // it out.
    bool visible = true;
};

TEST_F(MainWindowStartTest, EveryControlStandsWhereTheLayoutPutsIt) {
    const std::vector<Control> controls = {
        {"Button11", "centralwidget", {8, 8, 123, 25}, "Paste From Clipboard"},
        {"Button13", "centralwidget", {136, 8, 75, 25}, "Open text"},
        {"Edit2", "centralwidget", {216, 10, 568, 23}, "", false},
        {"Memo1", "centralwidget", {8, 40, 384, 456}, "Paste, open or write text here:"},
        {"PageControl1", "centralwidget", {400, 40, 384, 499}, ""},
        {"Label4", "centralwidget", {8, 504, 0, 0}, ""},
        {"Button2", "centralwidget", {296, 504, 78, 25}, "Clear text"},
        {"Button7", "centralwidget", {8, 536, 75, 24}, "Cancel", false},
        {"ProgressBar1", "centralwidget", {96, 541, 688, 16}, "", false},
        {"Label6",
         "TabSheet3",
         {44, 34, 0, 0},
         "* Preferences will work only with List \"all words\" option."},
        {"Label3", "TabSheet3", {156, 95, 0, 0}, "less than"},
        {"ComboBox1", "TabSheet3", {220, 90, 40, 21}, "2"},
        {"Label1", "TabSheet3", {276, 95, 0, 0}, "characters."},
        {"CheckBox1", "TabSheet3", {28, 106, 0, 19}, "Ignore words with:"},
        {"Label5", "TabSheet3", {156, 129, 0, 0}, "more than"},
        {"ComboBox2", "TabSheet3", {220, 122, 40, 21}, "20"},
        {"Label2", "TabSheet3", {276, 127, 0, 0}, "characters."},
        {"ComboBox3", "TabSheet3", {148, 194, 46, 21}, "2"},
        {"CheckBox2", "TabSheet3", {28, 196, 0, 19}, "List only words with"},
        {"Label8", "TabSheet3", {204, 201, 0, 0}, "characters."},
        {"CheckBox6", "TabSheet3", {28, 282, 0, 19}, "Ignore numbers."},
        {"CheckBox3",
         "TabSheet3",
         {28, 354, 0, 23},
         "Ignore words without the characters 'a', 'e', 'i', 'o', 'u' or 'y'."},
        {"LabelStopList", "TabSheet3", {28, 404, 0, 0}, "Leave out the words of:"},
        {"ComboBoxStopList", "TabSheet3", {172, 400, 176, 21}, "no list"},
        {"LabelPhrases", "TabSheet3", {28, 440, 0, 0}, "Count phrases of"},
        {"ComboBoxPhrases", "TabSheet3", {132, 436, 40, 21}, "1"},
        {"LabelPhraseWords", "TabSheet3", {180, 440, 0, 0}, "words"},
        {"Button1", "TabSheet1", {4, 24, 56, 25}, "Open list"},
        {"Edit3", "TabSheet1", {68, 26, 296, 23}, ""},
        {"Edit1", "TabSheet1", {68, 74, 185, 23}, ""},
        {"Button3", "TabSheet1", {260, 74, 106, 25}, "Add"},
        {"ListBox1", "TabSheet1", {68, 114, 185, 320}, ""},
        {"Button8", "TabSheet1", {260, 114, 106, 25}, "Remove selected"},
        {"Button10", "TabSheet1", {260, 162, 106, 25}, "Remove all"},
        {"Button9", "TabSheet1", {260, 409, 104, 25}, "Save list"},
        {"RadioGroup1", "TabSheet2", {12, 10, 345, 40}, "Options"},
        {"RadioButton1", "RadioGroup1", {0, 0, 0, 0}, "All words"},
        {"RadioButton2", "RadioGroup1", {0, 0, 0, 0}, "Only Seek List"},
        {"Button5", "TabSheet2", {140, 58, 80, 25}, "List!"},
        {"Button12", "TabSheet2", {12, 90, 106, 20}, "Sort (a - z)"},
        {"Button15", "TabSheet2", {125, 90, 50, 20}, "Sort ^"},
        {"Button16", "TabSheet2", {181, 90, 50, 20}, "Clear col"},
        {"Button17", "TabSheet2", {237, 90, 50, 20}, "Sort ^"},
        {"Button18", "TabSheet2", {293, 90, 50, 20}, "Clear col"},
        {"StringGrid1", "TabSheet2", {12, 114, 352, 322}, ""},
        {"Button4", "TabSheet2", {12, 442, 72, 25}, "Save as text"},
        {"BitBtn1", "TabSheet2", {93, 442, 120, 25}, "Save as csv (Excel)"},
        {"Button19", "TabSheet2", {221, 442, 75, 25}, "Copy to Clip"},
        {"Button6", "TabSheet2", {301, 442, 48, 25}, "Clear all"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = Find<QWidget>(c.name);
        // The checks below dereference the widget, so a missing control has to end the test here;
        // the other checks only record a failure and go on.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), c.parent);
        const QRect at = widget->geometry();
        // Both being 0 marks a control whose place its parent decides: RadioButton1 has {0, 0, 0,
        // 0} and is skipped, while Label4 with {8, 504, 0, 0} still has its corner checked because
        // x is 8.
        if (c.bounds.width() > 0 || c.bounds.x() > 0) {
            EXPECT_EQ(at.topLeft(), c.bounds.topLeft());
        }
        // Width and height are tested apart, since a row may fix only one of them: CheckBox1 has
        // {28, 106, 0, 19}, so its height must be 19 while its width follows the caption.
        if (c.bounds.width() > 0) {
            EXPECT_EQ(at.width(), c.bounds.width());
        }
        if (c.bounds.height() > 0) {
            EXPECT_EQ(at.height(), c.bounds.height());
        }
        // Sized from the caption: the whole caption shows, within the page or window.
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) {
            EXPECT_GE(at.width(), widget->sizeHint().width());
        }
        // QRect::right() is left + width - 1. Memo1 with x 8 and width 384 gives 391, compared
        // with a central widget 791 wide.
        EXPECT_LE(at.right(), widget->parentWidget()->width());
        QString text;
        // QAbstractButton covers push buttons, check boxes and radio buttons alike. A widget that
        // matches none of the casts, such as the list box, the table or the tab widget, leaves the
        // text empty, which is why its row carries "".
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->text();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            text = memo->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            text = combo->currentText();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            text = group->title();
        EXPECT_EQ(text.toStdString(), c.text);
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
        // false for every control on a tab page that is not the current one.
        EXPECT_EQ(!widget->isHidden(), c.visible);
    }
}

TEST_F(MainWindowStartTest, WindowsCarryTheirNamesCaptionsAndFixedSize) {
    EXPECT_EQ(form().objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Quorvane 2.0.0"));
    // The coordinates in the layout table count within this area, and the menu bar's height comes
    // on top of it, so the menu does not shift the controls.
    EXPECT_EQ(form().centralWidget()->size(), QSize(791, 566));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form().minimumSize(), form().maximumSize());
    EXPECT_EQ(form().height(), 566 + form().menuBar()->height());
    EXPECT_FALSE(form().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(form().menuBar()->objectName(), QStringLiteral("MainMenu1"));

    // The global pointer and the fixture's window must be one object, or code going through Form1
    // would act on a different window from the one tested.
    EXPECT_EQ(Form1, &form());
    EXPECT_EQ(Form2->objectName(), QStringLiteral("Form2"));
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("About"));
    // The About and Help windows already exist at start-up and are merely not shown, so their
    // names and titles can be read before any menu item is used.
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form4->objectName(), QStringLiteral("Form4"));
    EXPECT_EQ(Form4->windowTitle(), QStringLiteral("Help"));
    EXPECT_FALSE(Form4->isVisible());
}

TEST_F(MainWindowStartTest, PagesShowActionResultsFirst) {
    auto* pages = Find<QTabWidget>("PageControl1");
    // The loop below dereferences pages 0 to 2, and widget() returns null for an index past the
    // end.
    ASSERT_EQ(pages->count(), 3);
    // The spaces around the captions are part of the expected text; trimming them fails the
    // comparison.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"TabSheet3", "      Preferences      "},
        {"TabSheet1", "        Seek List          "},
        {"TabSheet2", "  Action/Results  "}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName().toStdString(), expected[i].first);
        EXPECT_EQ(pages->tabText(i).toStdString(), expected[i].second);
    }
    // The page opened first is the last tab, index 2, so the current page has to be set apart from
    // the tab order.
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheet2"));
}

TEST_F(MainWindowStartTest, MenusHoldEveryItemInOrder) {
    // Each entry is an object name, a space and the caption. The comparison covers whole lists, so
    // an added, missing or moved item fails it, and so does a separator, which would show up as an
    // action of its own. Captions are read with any '&' marker left in, so these have none.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"MenuItem1 File",
         {"MenuItem14 Open text", "MenuItem15 Paste from Clipboard", "MenuItem7 Save Results",
          "MenuItem11 Exit"}},
        {"MenuItem5 Seek List",
         {"MenuItem9 Open List", "MenuItem10 Save List", "MenuItem12 Remove selected",
          "MenuItem13 Remove all"}},
        {"MenuItem3 Results",
         {"MenuItem16 Save as text", "MenuItem17 Save as csv (Excel)",
          "MenuItem19 Copy to Clipboard", "MenuItem18 Clear all",
          "SaveAsExcelWorkbook1 Save as Excel workbook"}},
        {"MenuItem20 View", {"MenuItem21 Word chart", "MenuItem22 Concordance"}},
        {"MenuItem2 Help", {"MenuItem4 Help", "MenuItem8 About"}},
    };
    auto named = [](const QObject* object, const QString& text) {
        return (object->objectName() + ' ' + text).toStdString();
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> shown;
    for (QAction* menu_action : form().menuBar()->actions()) {
        QMenu* menu = menu_action->menu();
        // A menu bar action that opens no menu gives null here, and the loop below would
        // dereference it.
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> items;
        for (QAction* item : menu->actions()) {
            items.push_back(named(item, item->text()));
            EXPECT_TRUE(item->shortcut().isEmpty());
        }
        shown.emplace_back(named(menu, menu->title()), items);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(MainWindowStartTest, ControlsStartInTheirInitialStates) {
    EXPECT_TRUE(Find<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioButton2")->isChecked());
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox6"}) {
        EXPECT_FALSE(Find<QCheckBox>(box)->isChecked()) << box;
    }
    // Describes a drop-down of consecutive numbers: the number in its first entry and the index
    // selected at start.
    struct Combo {
        const char* name;
        int first;
        int index;
    };
    for (const Combo c :
         {Combo{"ComboBox1", 1, 1}, Combo{"ComboBox2", 2, 18}, Combo{"ComboBox3", 1, 1}}) {
        SCOPED_TRACE(c.name);
        auto* combo = Find<QComboBox>(c.name);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->currentIndex(), c.index);
        // Each of these lists ends at 20, so its length is 21 - first. ComboBox2 starts at 2 and
        // has 19 entries; its index 18 is the last one and shows 2 + 18 = 20, the text the layout
        // test expects.
        ASSERT_EQ(combo->count(), 21 - c.first);
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_EQ(combo->itemText(i), QString::number(c.first + i));
        }
    }
    // The rows added to the page below the described ones: lists to choose from, never typed in.
    auto* stop_lists = Find<QComboBox>("ComboBoxStopList");
    EXPECT_FALSE(stop_lists->isEditable());
    EXPECT_EQ(stop_lists->currentIndex(), 0);
    // Only a lower bound, so more languages can be added without touching this test; the fixed
    // points are the first entry, the last entry and the two languages looked up by name.
    ASSERT_GE(stop_lists->count(), 16);
    EXPECT_EQ(stop_lists->itemText(0), QStringLiteral("no list"));
    EXPECT_NE(stop_lists->findText(QStringLiteral("English")), -1);
    EXPECT_NE(stop_lists->findText(QStringLiteral("German")), -1);
    // Found by counting from the end, so the entry for a file must stay last however many lists
    // come before it.
    EXPECT_EQ(stop_lists->itemText(stop_lists->count() - 1), QStringLiteral("a file..."));
    auto* phrases = Find<QComboBox>("ComboBoxPhrases");
    EXPECT_FALSE(phrases->isEditable());
    EXPECT_EQ(phrases->currentText(), QStringLiteral("1"));
    ASSERT_EQ(phrases->count(), 5);
    for (int i = 0; i < phrases->count(); ++i)
        EXPECT_EQ(phrases->itemText(i), QString::number(i + 1));
    EXPECT_EQ(Find<QListWidget>("ListBox1")->count(), 0);
    auto* bar = Find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    // A new QProgressBar starts with the value -1, below its minimum, so 0 holds only if the value
    // has been set.
    EXPECT_EQ(bar->value(), 0);
    auto* memo = Find<QPlainTextEdit>("Memo1");
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(MainWindowStartTest, ResultsTableStartsWithTitlesOverEmptyRows) {
    auto* grid = Find<QTableView>("StringGrid1");
    // Checks two things at once: there are exactly 499 rows, and each equals a default-constructed
    // Row.
    EXPECT_EQ(ShownRows(), std::vector<Row>(499));
    // Three columns of 110 take 330 of the table's 352 pixels.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(grid->columnWidth(column), 110);
    EXPECT_EQ(grid->horizontalHeader()->count(), 3);
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Together with SelectItems this makes a selection an unbroken range of single cells, not of
    // whole rows.
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_TRUE(grid->alternatingRowColors());
    EXPECT_EQ(grid->palette().color(QPalette::AlternateBase), QColor(250, 249, 245));
}

TEST_F(MainWindowStartTest, FontsAreArialInPixelSizes) {
    struct Font {
        const char* name;
        int pixels;
        bool bold;
        QColor color;
        // The palette role whose color is compared. It differs by kind of widget: labels draw
        // their text with WindowText, buttons with ButtonText and item views with Text.
        QPalette::ColorRole role;
    };
    const std::vector<Font> fonts = {
        {"Label4", 13, true, QColor(128, 0, 0), QPalette::WindowText},
        {"Button7", 13, true, Qt::black, QPalette::ButtonText},
        {"Button5", 15, true, QColor(0, 0, 128), QPalette::ButtonText},
        {"StringGrid1", 13, false, Qt::black, QPalette::Text},
    };
    for (const Font& f : fonts) {
        SCOPED_TRACE(f.name);
        const QWidget* widget = Find<QWidget>(f.name);
        EXPECT_EQ(widget->font().family(), QStringLiteral("Arial"));
        // pixelSize() returns -1 for a font whose size was given in points, so this also fails if
        // a font is switched to point sizes that happen to look the same.
        EXPECT_EQ(widget->font().pixelSize(), f.pixels);
        EXPECT_EQ(widget->font().bold(), f.bold);
        EXPECT_EQ(widget->palette().color(f.role), f.color);
    }
    // The table's titles use the table's font.
    EXPECT_EQ(Find<QTableView>("StringGrid1")->horizontalHeader()->font().pixelSize(), 13);
}

// Follows the focus chain from Button4 and notes the page's controls that accept the Tab key,
// until as many are found as expected. The order is neither that of the layout table nor that on
// the screen, so it has to be set explicitly.
TEST_F(MainWindowStartTest, ActionResultsPageTabsInItsOrder) {
    const std::vector<std::string> expected = {
        "Button4",      "Button5",  "Button6",  "StringGrid1", "RadioButton1",
        "RadioButton2", "BitBtn1",  "Button12", "Button15",    "Button16",
        "Button17",     "Button18", "Button19"};
    QWidget* page = Find<QWidget>("TabSheet2");
    std::vector<std::string> order;
    QWidget* widget = Find<QWidget>("Button4");
    while (order.size() < expected.size()) {
        // The chain is a ring through the whole window, so controls of other pages and widgets
        // without Tab focus are passed over. isAncestorOf() looks at any depth, which is needed
        // for the radio buttons: their parent is RadioGroup1 and not the page.
        if (page->isAncestorOf(widget) && widget->focusPolicy() & Qt::TabFocus) {
            order.push_back(widget->objectName().toStdString());
        }
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, expected);
}

// The described controls first, in their order; the rows added below them come after.
TEST_F(MainWindowStartTest, PreferencesPageTabsInItsOrder) {
    // Differs from the order on the page: CheckBox6 at y 282 comes before ComboBox3 at y 194, and
    // ComboBox3 comes before CheckBox2 to its left.
    const std::vector<std::string> expected = {"CheckBox1", "ComboBox1",        "ComboBox2",
                                               "CheckBox6", "ComboBox3",        "CheckBox2",
                                               "CheckBox3", "ComboBoxStopList", "ComboBoxPhrases"};
    QWidget* page = Find<QWidget>("TabSheet3");
    std::vector<std::string> order;
    QWidget* widget = Find<QWidget>("CheckBox1");
    // The step limit ends the walk when too few controls match; the shorter list then fails the
    // comparison instead of the loop going round the ring for ever.
    for (int steps = 0; order.size() < expected.size() && steps < 1000; ++steps) {
        // The line edit inside an editable combo box has no name of its own: its box counts.
        if (page->isAncestorOf(widget) && widget->focusPolicy() & Qt::TabFocus &&
            !widget->objectName().isEmpty()) {
            order.push_back(widget->objectName().toStdString());
        }
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, expected);
}

TEST_F(MainWindowStartTest, HelpAndAboutShowTheirWindows) {
    Trigger("MenuItem4");
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    Trigger("MenuItem8");
    EXPECT_TRUE(Form2->isVisible());
    // Choosing About a second time must leave the window open, so the item shows the window and
    // does not toggle it.
    Trigger("MenuItem8");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(form().isVisible());
}

// Puts UTF-16 text into the box and expects MemoText to give the same characters as UTF-8. The
// box's own toPlainText() would not do: it turns no-break spaces into plain ones and paragraph and
// line separators into "\n".
TEST(MemoTextTest, GivesEveryCharacterAndLineBreakAsItWasPutIn) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"empty", u"", ""},
        {"no-break space and accents", u"a\u00A0b \u00C9cole\r\nline two\nthree",
         "a\u00A0b \u00C9cole\r\nline two\nthree"},
        {"ASCII with controls", u"a\tb\r\n\x7f", "a\tb\r\n\x7f"},
        {"two bytes", u"\u00E9t\u00E9 \u07FF", "\xC3\xA9t\xC3\xA9 \xDF\xBF"},
        {"three bytes", u"\u0800\u20AC\uFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {"four bytes", u"\U0001F600x\U0010FFFF", "\xF0\x9F\x98\x80x\xF4\x8F\xBF\xBF"},
        {"separators as written", u"a\u2029b\u2028c\uFDD0d\uFDD1e",
         "a\u2029b\u2028c\uFDD0d\uFDD1e"},
        {"separators first, last and side by side", u"\u2029one\u2029\u2029two\u2028",
         "\u2029one\u2029\u2029two\u2028"},
        {"line breaks of every kind", u"a\rb\r\n\r\nc\n\rd\r", "a\rb\r\n\r\nc\n\rd\r"},
        {"ASCII runs of every length around others",
         u"abcdefg\u00E9hijklmnop\u2029q\u20ACrs\U0001F600tuvwxyz",
         "abcdefg\xC3\xA9hijklmnop\xE2\x80\xA9q\xE2\x82\xACrs\xF0\x9F\x98\x80tuvwxyz"},
        {"lone surrogates", std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)},
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
    };
    // One box serves all the cases, so each SetText must also replace everything the case before
    // it left behind.
    MemoEdit memo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo.SetText(QStringView(c.text));
        EXPECT_EQ(MemoText(memo), c.utf8);
    }
}

TEST(MemoTextTest, CacheReadsTheTextAgainOnlyAfterAChange) {
    MemoEdit memo;
    MemoTextCache cache(memo);
    // Returns a reference to what the cache hands out, not a copy; a result that is to outlive
    // later reads has to be copied, as is done with first.
    const auto read = [&cache]() -> const MemoTextCache::Text& {
        return *cache.ReadServingEvents([] { return false; });
    };
    memo.SetText(u"one two");
    // The test reports each change to the cache itself, after the new text is in the box.
    cache.MarkChanged();
    const MemoTextCache::Text first = read();
    EXPECT_EQ(*first.utf8, "one two");
    EXPECT_EQ(first.words, 2u);

    // Compares the shared pointers and not the characters: an equal text read afresh would be
    // another string object and would fail.
    EXPECT_EQ(read().utf8, first.utf8);  // unchanged: the same text, not read again

    memo.SetText(u"three");
    cache.MarkChanged();
    EXPECT_EQ(*read().utf8, "three");
    EXPECT_EQ(read().words, 1u);
    EXPECT_EQ(*first.utf8, "one two");  // a reader of the old text keeps it

    // A text known to be the memo's is taken as it is, not read back from the box.
    auto seeded = std::make_shared<const std::string>("seeded words here");
    // The box still holds "three", so the seeded text differs from it on purpose: if the cache
    // read the box after all, the next line would show it.
    cache.Seed(seeded, 3);
    EXPECT_EQ(read().utf8, seeded);
    EXPECT_EQ(read().words, 3u);
    // A change drops the seeded text like any other, and the next read goes back to the box and
    // finds "three".
    cache.MarkChanged();
    EXPECT_EQ(*read().utf8, "three");
}

}  // namespace
}  // namespace quorvane::test
