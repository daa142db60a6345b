// The font dialog writing into the text layer selected in the text editor,
// and its Cancel.
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/gfx/FontResolver.h"

#include "tests/editors/EditorTestSupport.h"

namespace {

using editor_test::TextEditorFixture;

// Every test starts with one text layer, already selected, so TextLayer(0) is the layer the dialog
// writes to. Colours come from a scripted list in place of the real colour dialog.
class FontDialogTest : public TextEditorFixture {
 protected:
  // The width of 320 is what the size ratio is measured against: size 64 gives 64 / 320.
  editor_test::ClipFacts Facts() const override { return {320, 240, 25}; }
  void SetUp() override {
    TextEditorFixture::SetUp();
    ShowEditor();
    editor->ADD_TEXT_BUTTONClick();
    // Records the colour the dialog would open with, then hands out the next prepared answer. An
    // empty list stands for a cancelled colour dialog.
    dialog->ChooseColour = [this](QColor start) -> std::optional<QColor> {
      starts.push_back(start);
      if (answers.empty()) return std::nullopt;
      const QColor c = answers.front();
      answers.erase(answers.begin());
      return c;
    };
  }
  // Cancel goes back to the values at the time of showing, so tests of Cancel call this before
  // they change anything. The others work the controls of a hidden dialog.
  void OpenDialog() { ASSERT_TRUE(app_test::showAndWaitExposed(*dialog)); }
  void TearDown() override {
    dialog->hide();
    TextEditorFixture::TearDown();
  }
  std::vector<QColor> starts;
  std::vector<QColor> answers;
};

// Qt names a family that several foundries give once per foundry, with the
// foundry in brackets; the face list shows each family once, plainly.
TEST(FontFamilies, EachFamilyIsListedOnceByItsPlainName) {
  // The second case also fixes the order, which ignores letter case: "nimbus mono" comes before
  // "Nimbus Sans". In the fourth, brackets inside a name are no foundry and stay.
  const struct {
    QStringList installed;
    QStringList listed;
  } cases[] = {
      {{"C059 [UKWN]", "Arial", "C059 [urw]"}, {"Arial", "C059"}},
      {{"Nimbus Sans [urw]", "nimbus mono", "Nimbus Sans [UKWN]", "DejaVu Sans"},
       {"DejaVu Sans", "nimbus mono", "Nimbus Sans"}},
      {{"Liberation Sans", "Liberation Serif"}, {"Liberation Sans", "Liberation Serif"}},
      {{"Odd [name] Sans"}, {"Odd [name] Sans"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(gfx::PlainFontFamilies(c.installed), c.listed) << c.installed.join(", ").toStdString();
}

// A second foundry for an installed family: a copy of its file under
// another vendor code.
QString CopyWithOtherFoundry(const QString& source, const QString& target) {
  // A font file starts with a 12-byte header, whose bytes 4 and 5 hold the number of tables,
  // followed by one 16-byte entry per table. Returns an empty string if the file cannot be read or
  // written or has no OS/2 table.
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QByteArray font = in.readAll();
  // Font files are big-endian. The bytes go through uchar because a signed char above 127 would
  // fill the upper bits with ones.
  const auto be16 = [&](int at) { return (uchar(font[at]) << 8) | uchar(font[at + 1]); };
  const auto be32 = [&](int at) { return int((uint(be16(at)) << 16) | uint(be16(at + 2))); };
  const int tables = be16(4);
  for (int i = 0; i < tables; ++i) {
    const int entry = 12 + 16 * i;
    if (font.mid(entry, 4) != "OS/2") continue;
    // The table's offset is at byte 8 of its entry. The new code is four bytes like the old one,
    // so no other offset in the file moves.
    font.replace(be32(entry + 8) + 58, 4, "Tst1");  // achVendID
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(font) != font.size()) return {};
    return target;
  }
  return {};
}

TEST_F(FontDialogTest, FaceListShowsAFamilyOfTwoFoundriesOnceAndItResolves) {
  const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Relies on a font of the system, so the test is skipped where that font is absent.
  if (!QFile::exists(source)) GTEST_SKIP() << "DejaVu Sans is not installed";
  QTemporaryDir dir;
  const QString copy = CopyWithOtherFoundry(source, dir.filePath(QStringLiteral("other.ttf")));
  ASSERT_FALSE(copy.isEmpty());
  const int id = QFontDatabase::addApplicationFont(copy);
  ASSERT_GE(id, 0);
  // Makes sure that Qt now lists the family under two bracketed names; otherwise the checks below
  // would pass without showing anything.
  ASSERT_GE(QFontDatabase::families().filter(QStringLiteral("DejaVu Sans [")).size(), 2);

  // The fixture's dialog was built before the font was added, so a new one is needed to list it.
  TTEXT_setup_Form fresh;
  QStringList listed;
  for (int i = 0; i < fresh.font_list1->count(); ++i) listed << fresh.font_list1->itemText(i);
  EXPECT_EQ(listed.count(QStringLiteral("DejaVu Sans")), 1);
  EXPECT_TRUE(listed.filter(QStringLiteral("[")).isEmpty()) << listed.join(", ").toStdString();

  // Chosen, it names a real font of that family.
  fresh.font_list1->setCurrentIndex(fresh.font_list1->findText(QStringLiteral("DejaVu Sans")));
  const QString resolved = gfx::ResolveFontFamily(fresh.font_list1->currentText());
  EXPECT_TRUE(QFontDatabase::hasFamily(resolved)) << resolved.toStdString();
  EXPECT_TRUE(resolved.startsWith(QStringLiteral("DejaVu Sans"))) << resolved.toStdString();
  // The font database belongs to the whole process; the extra foundry would otherwise stay for
  // later tests.
  QFontDatabase::removeApplicationFont(id);
}

TEST_F(FontDialogTest, SizeBoxTakesDigitsOnly) {
  QLineEdit* edit = dialog->fontsizeBox->lineEdit();
  edit->clear();
  // An empty box is not written to the layer, which keeps its size of 20.
  EXPECT_EQ(TextLayer(0)->State.FontSize, 20);
  QTest::keyClicks(edit, QStringLiteral("12a0"));
  EXPECT_EQ(dialog->fontsizeBox->currentText(), "120");
  EXPECT_EQ(TextLayer(0)->State.FontSize, 120);
  // Backspace is refused just as the letter was, so the text stays as typed.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(dialog->fontsizeBox->currentText(), "120");
}

TEST_F(FontDialogTest, OutlineAndArcExcludeEachOther) {
  // A reference and not a copy, so each check below sees what the last click wrote.
  const TMyTEXT_LAYER& s = TextLayer(0)->State;
  dialog->TEXT3D->click();
  EXPECT_TRUE(s.ArcText);
  dialog->TEXTStroke->click();
  EXPECT_FALSE(dialog->TEXT3D->isChecked());
  EXPECT_TRUE(s.Stroke);
  EXPECT_FALSE(s.ArcText);
  dialog->TEXT3D->click();
  EXPECT_FALSE(dialog->TEXTStroke->isChecked());
  EXPECT_FALSE(s.Stroke);
  EXPECT_TRUE(s.ArcText);
  dialog->TEXT3D->click();  // clearing changes only its own field
  EXPECT_FALSE(s.ArcText);
  EXPECT_FALSE(s.Stroke);
}

TEST_F(FontDialogTest, ArcAnglesAreStoredTurned) {
  // The layer stores 180 minus the angle shown: 30 becomes 150 and -90 becomes 270.
  dialog->circle_box3->setValue(30);
  dialog->circle_box4->setValue(-90);
  EXPECT_EQ(TextLayer(0)->State.ArcStartAngle, 150);
  EXPECT_EQ(TextLayer(0)->State.ArcEndAngle, 270);
}

TEST_F(FontDialogTest, SymbolButtonsAppendToTheLastLine) {
  // Two lines, to show that the symbols go to the end of the last one, in the order of the clicks,
  // and leave the first alone.
  editor->Memo1->setPlainText(QStringLiteral("A\nB"));
  dialog->SpeedButton8->click();
  dialog->SpeedButton1->click();
  dialog->SpeedButton2->click();
  const QStringList expected{"A", QStringLiteral("B\u00a9\u00ae\u2122")};
  EXPECT_EQ(TextLayer(0)->Lines, expected);
}

TEST_F(FontDialogTest, SwatchesUseTheColourLastConfirmed) {
  // One answer for two left clicks, so the second finds the list empty and counts as cancelled.
  answers = {QColor(10, 20, 30)};
  dialog->SwatchReleased(dialog->Shape43, Qt::LeftButton);
  // A layer's colour keeps red in the lowest byte, then green, then blue.
  EXPECT_EQ(TextLayer(0)->State.ShadowColor, 10 | (20 << 8) | (30 << 16));
  dialog->SwatchReleased(dialog->Shape12, Qt::LeftButton);  // cancelled: nothing changes
  EXPECT_EQ(TextLayer(0)->State.Color, dialog->Shape12->Colour());
  dialog->SwatchReleased(dialog->Shape1, Qt::RightButton);  // right button: no dialog
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], QColor(Qt::black));
  // The second dialog opened with the colour confirmed for the other swatch, not with the colour
  // of the swatch that was clicked.
  EXPECT_EQ(starts[1], QColor(10, 20, 30));
}

TEST_F(FontDialogTest, AlignmentButtonsSetExactlyOneField) {
  const TMyTEXT_LAYER& s = TextLayer(0)->State;
  dialog->SpeedButton7->click();
  EXPECT_FALSE(s.AlignLeft);
  EXPECT_FALSE(s.AlignCenter);
  EXPECT_TRUE(s.AlignRight);
  // Choosing the centre has to clear the right alignment set just before, or two fields would be
  // true at once.
  dialog->SpeedButton6->click();
  EXPECT_TRUE(s.AlignCenter);
  EXPECT_FALSE(s.AlignRight);
}

TEST_F(FontDialogTest, CancelGivesBackEveryValueAndTheText) {
  TTextLayer* layer = TextLayer(0);
  editor->Memo1->setPlainText(QStringLiteral("before"));
  OpenDialog();
  const editors::TTextStyle shown = dialog->ControlsStyle();
  // A copy, since layer->State itself changes with every control below.
  const TMyTEXT_LAYER before = layer->State;

  // Changes as many controls as possible, because a field that Cancel forgets shows up only if it
  // was changed first.
  dialog->font_list1->setEditText(QStringLiteral("Liberation Serif"));
  dialog->checkbox16->click();
  dialog->CheckBox9->click();
  dialog->SpeedButton6->click();
  dialog->fontsizeBox->setEditText(QStringLiteral("72"));
  dialog->LabeledEdit1->setValue(-20);
  dialog->bsSkinSpinEdit1->setValue(15);
  dialog->Scale_w->setValue(300);
  dialog->Scale_h->setValue(50);
  dialog->CheckBox14->click();
  dialog->edit2->setValue(7);
  answers = {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)};
  for (TColorSwatch* s : {dialog->Shape12, dialog->Shape43, dialog->Shape1}) dialog->SwatchReleased(s, Qt::LeftButton);
  dialog->TEXTStroke->click();
  dialog->bsSkinSpinEdit2->setValue(3);
  dialog->CheckBox2->click();
  dialog->circle_box1->setValue(40);
  dialog->circle_box2->setValue(60);
  dialog->circle_box3->setValue(30);
  dialog->circle_box4->setValue(90);
  // The symbol goes into the memo of the text editor, so Cancel has to restore the text there as
  // well as the style.
  dialog->SpeedButton2->click();
  // Both the controls and the layer must really have changed, or the comparisons after Cancel
  // would prove nothing.
  ASSERT_NE(dialog->ControlsStyle(), shown);
  ASSERT_NE(editors::StyleOfLayer(layer->State), editors::StyleOfLayer(before));

  dialog->CancelClick();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->ControlsStyle(), shown);
  EXPECT_EQ(editors::StyleOfLayer(layer->State), editors::StyleOfLayer(before));
  EXPECT_EQ(layer->Lines, QStringList{"before"});
  EXPECT_EQ(editor->Memo1->toPlainText(), "before");
}

TEST_F(FontDialogTest, CancelGivesBackAFaceThatIsNotInTheListAndTheSizeRatios) {
  TTextLayer* layer = TextLayer(0);
  // Set on the layer directly and then loaded by FormActivate, since the face list does not offer
  // this name. Restoring by list position would lose it.
  layer->State.FontName = QStringLiteral("No Such Face");
  editor->FormActivate();
  editor->AutoSizeCheck->setChecked(true);
  // Read after automatic size is switched on, so it is the ratio Cancel has to return to. Size 96
  // then changes it.
  const double ratio = layer->State.FontSizeRatio;
  OpenDialog();
  dialog->font_list1->setEditText(QStringLiteral("DejaVu Sans"));
  dialog->fontsizeBox->setEditText(QStringLiteral("96"));
  ASSERT_NE(layer->State.FontSizeRatio, ratio);
  dialog->CancelClick();
  EXPECT_EQ(layer->State.FontName, "No Such Face");
  EXPECT_EQ(dialog->font_list1->currentText(), "No Such Face");
  EXPECT_EQ(layer->State.FontSizeRatio, ratio);
  EXPECT_TRUE(editor->AutoSizeCheck->isChecked());
}

TEST_F(FontDialogTest, EscapeKeepsTheChangesLikeOk) {
  // Escape closes the dialog without undoing anything, unlike Cancel: the bold set meanwhile stays
  // on the layer.
  OpenDialog();
  dialog->checkbox16->click();
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(TextLayer(0)->State.Bold);
}

TEST_F(FontDialogTest, WithAnotherKindSelectedNothingIsWrittenAndCancelOnlyCloses) {
  // The picture layer goes in at index 0 and pushes the text layer to index 1, which is why the
  // checks below read TextLayer(1).
  Session().LayerList.Insert(0, new TImageLayer(gfx::TFastBMP(8, 8), gfx::TFastBMP(8, 8), QString()));
  editor->FormActivate();
  ASSERT_EQ(editor->layer_list->ItemIndex(), 0);
  const editors::TTextStyle before = editors::StyleOfLayer(TextLayer(1)->State);
  OpenDialog();
  dialog->checkbox16->click();
  dialog->fontsizeBox->setEditText(QStringLiteral("9"));
  dialog->SpeedButton8->click();  // symbols still go into the memo
  EXPECT_EQ(editors::StyleOfLayer(TextLayer(1)->State), before);
  // With no text layer selected Cancel has nothing to restore: the box stays checked and the
  // symbol stays in the memo.
  dialog->CancelClick();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->checkbox16->isChecked());
  EXPECT_TRUE(editor->Memo1->toPlainText().endsWith(QChar(0x00A9)));
}

TEST_F(FontDialogTest, SizeChangesRecomputeTheAutoSizeButBoldDoesNot) {
  TTextLayer* layer = TextLayer(0);
  editor->AutoSizeCheck->setChecked(true);
  dialog->fontsizeBox->setEditText(QStringLiteral("64"));
  EXPECT_TRUE(editor->AutoSizeCheck->isChecked());
  EXPECT_TRUE(layer->State.AutoSize);
  EXPECT_DOUBLE_EQ(layer->State.FontSizeRatio, 64.0 / 320);
  // A value that size 64 would not give. If bold recomputed the ratio, it would return to 64 / 320
  // = 0.2.
  layer->State.FontSizeRatio = 0.5;
  dialog->checkbox16->click();
  EXPECT_DOUBLE_EQ(layer->State.FontSizeRatio, 0.5);
}

}  // namespace
