// The wizard's pages: what each shows and where.

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

#include "platform/ui/LightTheme.h"
#include "platform/ui/Theme.h"
#include "setup/ProductNames.h"
#include "setup/SetupForm.h"

namespace setup {
namespace {

// Width of the side picture; of the 496 pixels of a page, 332 remain for the text column.
constexpr int kSideWidth = 164;
// The window's fixed 496 x 362 less the 50 pixels below the pages: the rule (1) and the button row
// (10 above, 28 for the buttons, 11 below). A change to that row or to setFixedSize() must be
// carried over here, since the side picture takes its height from this.
constexpr QSize kPageSize(496, 362 - 50);

// Makes a wrapping label. Plain text is forced because some labels later show folder names the
// user typed, and QLabel would otherwise read a name that looks like markup as rich text. A
// pixelSize of 0 keeps the inherited font size; dim changes only the text colour, in the label's
// own palette.
QLabel* text(const QString& s, QWidget* parent, bool bold = false, int pixelSize = 0, bool dim = false) {
  auto* l = new QLabel(s, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setBold(bold);
  if (pixelSize) f.setPixelSize(pixelSize);
  l->setFont(f);
  if (dim) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::light::kTextDim);
    l->setPalette(p);
  }
  return l;
}

QFrame* colouredFrame(QWidget* parent, const QColor& colour) {
  auto* f = new QFrame(parent);
  // A child widget does not paint its Window colour by default; without this the colour set below
  // would not show.
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, colour);
  f->setPalette(p);
  return f;
}

// The side picture of the first and last page: the product's mark on a
// gradient of the accent colour, its words in white.
QPixmap sidePicture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient runs at a slant: for a picture of 164 x 312 it ends at x 65.6 on the bottom edge.
  QLinearGradient g(0, 0, size.width() * 0.4, size.height());
  g.setColorAt(0, ui::light::kAccent);
  g.setColorAt(1, ui::light::kAccentDeep);
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  // Four discs on one centre, from radius 90 with alpha 22 to radius 36 with alpha 58. Each
  // smaller one lies on top of the larger ones, so the white grows denser towards the middle. On a
  // picture 164 wide the largest disc runs 8 pixels past each side and is cut off there.
  for (int i = 0; i < 4; ++i) {
    QColor ring = Qt::white;
    ring.setAlpha(22 + 12 * i);
    p.setBrush(ring);
    const double r = 90.0 - 18 * i;
    p.drawEllipse(QPointF(size.width() * 0.5, size.height() * 0.34), r, r);
  }
  // A play triangle with a corner mark: a watermarked video.
  const QPointF c(size.width() * 0.5, size.height() * 0.34);
  // Corners are offsets from the discs' centre. The tip reaches 22 to the right and the back edge
  // only 14 to the left, which keeps the bulk of the triangle near the middle.
  QPainterPath play;
  play.moveTo(c + QPointF(-14, -20));
  play.lineTo(c + QPointF(22, 0));
  play.lineTo(c + QPointF(-14, 20));
  play.closeSubpath();
  // The pen is still off from the discs, so the triangle is filled without an outline. The words
  // below need a pen again.
  p.setBrush(Qt::white);
  p.drawPath(play);
  p.setPen(Qt::white);
  p.setFont(ui::theme::LabelFont(15));
  // In a picture 312 high the words take rows 193 to 272 and the version line starts at 282, so
  // the two do not touch.
  const QRect words(0, int(size.height() * 0.62), size.width(), 80);
  p.drawText(words, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Quindle\nWatermark\nVelmor"));
  p.setPen(QColor(0xd4, 0xe4, 0xf3));
  p.setFont(ui::theme::LabelFont(11, false));
  p.drawText(QRect(0, size.height() - 30, size.width(), 20), Qt::AlignHCenter,
             QStringLiteral("Version ") + QLatin1String(kProductVersion));
  return QPixmap::fromImage(image);
}

// A page with the side picture and a column of texts.
QWidget* sidePage(QWidget* parent, QSize size, const QStringList& titleLines, const QStringList& body,
                  QVBoxLayout** column) {
  auto* page = new QWidget(parent);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* art = new QLabel(page);
  // The picture is painted for exactly the label's fixed size, so it is neither scaled nor
  // cropped.
  art->setPixmap(sidePicture(QSize(kSideWidth, size.height())));
  art->setFixedSize(kSideWidth, size.height());
  row->addWidget(art);
  auto* col = new QVBoxLayout;
  col->setContentsMargins(22, 22, 18, 12);
  col->setSpacing(4);
  for (const QString& t : titleLines) col->addWidget(text(t, page, true, 17));
  col->addSpacing(16);
  // An empty string in body becomes an empty label that separates two paragraphs.
  for (const QString& t : body) col->addWidget(text(t, page));
  // The column takes all the width beside the picture. It is handed back open at its end: the
  // caller adds its own widgets and then a stretch, which keeps the texts at the top.
  row->addLayout(col, 1);
  *column = col;
  return page;
}

// A page with the title band and a body below it.
QWidget* bandPage(QWidget* parent, const QString& title, const QString& subtitle, QVBoxLayout** body) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The band keeps the height its two labels need, so a subtitle that wraps makes it taller and
  // the body shorter.
  QFrame* band = colouredFrame(page, ui::light::kWindow);
  auto* bandLayout = new QVBoxLayout(band);
  bandLayout->setContentsMargins(22, 10, 22, 10);
  bandLayout->setSpacing(3);
  bandLayout->addWidget(text(title, band, true));
  bandLayout->addWidget(text(subtitle, band, false, 0, true));
  layout->addWidget(band);
  QFrame* rule = colouredFrame(page, ui::light::kBorder);
  rule->setFixedHeight(1);
  layout->addWidget(rule);
  auto* inner = new QVBoxLayout;
  inner->setContentsMargins(36, 12, 28, 6);
  inner->setSpacing(5);
  // The stretch gives the body whatever height the band and rule leave. The layout already belongs
  // to the page here, so widgets the caller adds to it become the page's children.
  layout->addLayout(inner, 1);
  *body = inner;
  return page;
}

}  // namespace

// Each call adds one page to PageControl1, and its place in this order becomes its index. The
// order must equal that of SetupPage, because showPage() and Page() convert between the two by
// value. The calls also create the widgets the constructor reads right afterwards.
void SetupForm::buildPages() {
  buildWelcomePage();
  buildLicencePage();
  buildDestinationPage();
  buildMenuFolderPage();
  buildTasksPage();
  buildReadyPage();
  buildInstallingPage();
  buildCompletingPage();
}

// The version stands typed out in the welcome text, while the picture beside it takes
// kProductVersion, so a new version is entered in both places.
void SetupForm::buildWelcomePage() {
  QVBoxLayout* col = nullptr;
  PageControl1->addWidget(sidePage(PageControl1, kPageSize,
                                   {QStringLiteral("Welcome to the Quindle Watermark Velmor"),
                                    QStringLiteral("Setup Wizard")},
                                   {QStringLiteral("This will install Quindle Watermark Velmor 3.0 on your computer."),
                                    QString(), QStringLiteral("Click Next to continue,or Cancel to exit Setup.")},
                                   &col));
  col->addStretch();
}

// The memo stays empty here; the constructor puts the licence in once all pages exist. It has the
// only stretch in the column, so it takes the height the texts and radio buttons leave.
void SetupForm::buildLicencePage() {
  QVBoxLayout* col = nullptr;
  QWidget* licence = bandPage(PageControl1, QStringLiteral("License Agreement"),
                              QStringLiteral("Please read the following important information before continuing."),
                              &col);
  col->addWidget(text(QStringLiteral("Please read the following License Agreement. You must accept the terms of this "
                                     "agreement before continuing with the installation."),
                      licence));
  LicenceMemo = new QPlainTextEdit(licence);
  LicenceMemo->setReadOnly(true);
  // The licence keeps its own line breaks; re-wrapping its lines at the
  // memo's edge would leave every other line a stub.
  LicenceMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  LicenceMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  col->addWidget(LicenceMemo, 1);
  AcceptRadio = new QRadioButton(QStringLiteral("I accept the agreement"), licence);
  DeclineRadio = new QRadioButton(QStringLiteral("I do not accept the agreement"), licence);
  // Radio buttons with one parent exclude each other, so no button group is needed. Starting on
  // Decline means Next is disabled when the page first shows, until the user picks Accept.
  DeclineRadio->setChecked(true);
  col->addWidget(AcceptRadio);
  col->addWidget(DeclineRadio);
  PageControl1->addWidget(licence);
}

// Edit1 starts empty and gets its folder from the constructor. The free-space label likewise holds
// only its caption until enterDestination() writes the text for the folder in Edit1.
void SetupForm::buildDestinationPage() {
  QVBoxLayout* col = nullptr;
  QWidget* destination =
      bandPage(PageControl1, QStringLiteral("Select Destination Location"),
               QStringLiteral("Where should Quindle Watermark Velmor be install?"), &col);
  col->addWidget(text(QStringLiteral("Setup will install Quindle Watermark Velmor into the following folder."),
                      destination));
  col->addSpacing(6);
  col->addWidget(text(
      QStringLiteral("To continue,click Next,If you would like to select a different folder,click Browse."),
      destination));
  auto* pick = new QHBoxLayout;
  Edit1 = new QLineEdit(destination);
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), destination);
  BrowseButton->setFixedWidth(88);
  pick->addWidget(Edit1, 1);
  pick->addWidget(BrowseButton);
  col->addSpacing(6);
  col->addLayout(pick);
  // Pushes the two lines about disk space to the bottom of the page, away from the folder row.
  col->addStretch();
  FreeSpaceLabel = text(QStringLiteral("Space available:"), destination);
  col->addWidget(FreeSpaceLabel);
  col->addWidget(text(QStringLiteral("The program requires at least 21 MB of disk space."), destination));
  PageControl1->addWidget(destination);
}

// Edit2 holds the name that counts; the list is only a way to fill it. It starts with the
// product's name, and a choice in ListBox3 replaces it through the handler in the constructor. The
// list itself is filled by fillMenuFolders() on the way to this page.
void SetupForm::buildMenuFolderPage() {
  const QString product = QLatin1String(kProductName);
  QVBoxLayout* col = nullptr;
  QWidget* menu = bandPage(PageControl1, QStringLiteral("Choose Start Menu Folder"),
                           QStringLiteral("Choose a Start Menu folder for the Quindle Watermark Velmor shortcuts."),
                           &col);
  auto* menuText = text(QStringLiteral("Select the Start Menu folder in which you would like to create the program's "
                                       "shortcuts. You can also enter a name to create a new folder."),
                        menu);
  menuText->setWordWrap(true);
  col->addWidget(menuText);
  Edit2 = new QLineEdit(product, menu);
  // Keeps input methods from composing text in the folder name; plain key input still works.
  // QLineEdit switches the attribute on when it is constructed, so it is cleared afterwards.
  Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);
  col->addWidget(Edit2);
  ListBox3 = new QListWidget(menu);
  col->addWidget(ListBox3, 1);
  NoShortcutsCheck = new QCheckBox(QStringLiteral("Do not create shortcuts"), menu);
  col->addWidget(NoShortcutsCheck);
  PageControl1->addWidget(menu);
}

void SetupForm::buildTasksPage() {
  QVBoxLayout* col = nullptr;
  QWidget* tasks = bandPage(PageControl1, QStringLiteral("Select Additional Tasks"),
                            QStringLiteral("which additional tasks should be performed?"), &col);
  auto* tasksText = text(QStringLiteral("Select the additional tasks you would like setup to perform while installing "
                                        "Quindle Watermark Velmor, then click Next."),
                         tasks);
  tasksText->setWordWrap(true);
  col->addWidget(tasksText);
  col->addSpacing(10);
  col->addWidget(text(QStringLiteral("Additional icons:"), tasks, true));
  DesktopIconCheck = new QCheckBox(QStringLiteral("Create a desktop icon"), tasks);
  // The icon is made unless the user unchecks this. The state is read twice: by fillSummary() to
  // show or hide the tasks section, and by startInstall() for the install itself.
  DesktopIconCheck->setChecked(true);
  col->addWidget(DesktopIconCheck);
  col->addStretch();
  PageControl1->addWidget(tasks);
}

// Nothing can be changed on this page. Its labels are made empty and filled by fillSummary() just
// before the page shows, so going back and changing a choice is reflected on the next visit.
void SetupForm::buildReadyPage() {
  QVBoxLayout* col = nullptr;
  QWidget* ready = bandPage(PageControl1, QStringLiteral("Ready to install"),
                            QStringLiteral("Setup now ready to begin installing Quindle Watermark Velmor on your computer."),
                            &col);
  auto* readyText = text(QStringLiteral("Click install to continue with the installation,or click Back if you want to "
                                        "review or change any settings."),
                         ready);
  readyText->setWordWrap(true);
  col->addWidget(readyText);
  col->addWidget(buildSummary(ready), 1);
  PageControl1->addWidget(ready);
}

// The summary of the choices, one section a heading.
QFrame* SetupForm::buildSummary(QWidget* page) {
  QFrame* summary = colouredFrame(page, ui::light::kPanel);
  auto* s = new QVBoxLayout(summary);
  s->setContentsMargins(12, 8, 12, 8);
  s->setSpacing(8);
  // Each heading and its lines are one section, hidden as a whole when
  // nothing stands under the heading.
  const auto section = [&](QLabel** title, const QString& heading) {
    auto* box = new QWidget(summary);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    *title = text(heading, box, true);
    lines->addWidget(*title);
    // The box is what gets hidden. A layout skips a hidden widget together with its spacing, so
    // the sections below move up and leave no gap.
    s->addWidget(box);
    // Returns the box, to parent and hide the lines, and its layout, to add them; the heading goes
    // out through title.
    return std::pair{box, lines};
  };
  const auto line = [](QVBoxLayout* lines, QLabel* label, int indent) {
    label->setIndent(indent);
    lines->addWidget(label);
    return label;
  };
  // The destination section is shown for every install, so its heading and box stay local and only
  // the line with the folder is kept in a member.
  QLabel* destinationTitle = nullptr;
  auto [destinationBox, destinationLines] = section(&destinationTitle, QStringLiteral("Destination location:"));
  SummaryDestination = line(destinationLines, text(QString(), destinationBox, false, 0, true), 22);
  QVBoxLayout* menuLines = nullptr;
  // The box must be stored in the member before the next line uses it as the parent of the folder
  // label. fillSummary() later hides it when the menu folder name is blank.
  std::tie(summaryMenuSection_, menuLines) = section(&SummaryMenuTitle, QStringLiteral("Start Menu folder:"));
  SummaryMenuFolder = line(menuLines, text(QString(), summaryMenuSection_, false, 0, true), 22);
  QVBoxLayout* taskLines = nullptr;
  std::tie(summaryTasksSection_, taskLines) = section(&SummaryTasksTitle, QStringLiteral("Additional tasks:"));
  // Lines in this section nest by indent: the group name at 22 pixels and the task under it at 44.
  // The whole section is hidden when no desktop icon is wanted, so both texts can stay fixed.
  SummaryIconsTitle =
      line(taskLines, text(QStringLiteral("Additional icons:"), summaryTasksSection_, false, 0, true), 22);
  SummaryDesktopIcon =
      line(taskLines, text(QStringLiteral("Create a desktop icon"), summaryTasksSection_, false, 0, true), 44);
  // Takes up the height left over, so the visible sections stay together at the top of the panel.
  s->addStretch();
  return summary;
}

void SetupForm::buildInstallingPage() {
  QVBoxLayout* col = nullptr;
  QWidget* installing = bandPage(PageControl1, QStringLiteral("Installing"),
                                 QStringLiteral("Please wait while Setup installs Quindle Watermark Velmor on your Computer."),
                                 &col);
  col->addSpacing(12);
  col->addWidget(text(QStringLiteral("Extracting files..."), installing));
  InstallPathLabel = text(QString(), installing, false, 0, true);
  // An explicit minimum replaces the one the label derives from its text. Otherwise a long path
  // without a place to break could ask for more width than the page has.
  InstallPathLabel->setMinimumWidth(1);
  col->addWidget(InstallPathLabel);
  // The range is not known yet; startInstall() sets it from the Installer's item count before this
  // page shows.
  ProgressBar1 = new QProgressBar(installing);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(14);
  col->addWidget(ProgressBar1);
  col->addStretch();
  PageControl1->addWidget(installing);
}

void SetupForm::buildCompletingPage() {
  QVBoxLayout* col = nullptr;
  PageControl1->addWidget(sidePage(PageControl1, kPageSize,
                                   {QStringLiteral("Completing the Quindle Watermark Velmor "),
                                    QStringLiteral("Setup Wizard.")},
                                   {QStringLiteral("Setup has finished installing Quindle Watermark Velmor on your "
                                                   "computer.The application may be launched by selecting the "
                                                   "installed icon."),
                                    QString(),
                                    QStringLiteral("Click Finish to exit Setup")},
                                   &col));
  col->addSpacing(14);
  // The page went straight into the stack, so it is fetched back by index to be the parent; 7 is
  // SetupPage::Completing and must move with it if a page is added or removed. The column pointer
  // stays valid because the page owns its layout.
  LaunchCheck = new QCheckBox(QStringLiteral("Launch Quindle Watermark Velmor"), PageControl1->widget(7));
  // Finish starts the installed program unless the user unchecks this; finish() reads it after
  // hiding the window.
  LaunchCheck->setChecked(true);
  col->addWidget(LaunchCheck);
  col->addStretch();
}

}  // namespace setup
