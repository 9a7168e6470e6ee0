// SPDX-License-Identifier: MIT
#include "app/cursor_file.h"
#include "app/skin.h"
#include "support/doubles.h"
#include "support/files.h"
#include "window_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtEndian>

using namespace radixmill;
using radixmill::testing::contentOf;
using radixmill::testing::WindowTest;
using radixmill::testing::writeFile;

namespace {

// A 32 x 32, 32-bit cursor file with the given hot spot.
QByteArray cursorFile(int hotX, int hotY) {
    // Each helper appends its value in little-endian byte order, whatever the host's order, so
    // every field lands in the file the same way.
    QByteArray bitmap;
    auto put16 = [](QByteArray& b, quint16 v) {
        char raw[2];
        qToLittleEndian(v, raw);
        b.append(raw, 2);
    };
    auto put32 = [](QByteArray& b, quint32 v) {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    };
    put32(bitmap, 40);
    put32(bitmap, 32);
    put32(bitmap, 64); // XOR and AND masks stacked
    put16(bitmap, 1);
    put16(bitmap, 32);
    for (int i = 0; i < 6; ++i)
        put32(bitmap, 0);
    for (int i = 0; i < 32 * 32; ++i)
        put32(bitmap, 0xFF2050A0u);
    bitmap.append(QByteArray(32 * 4, '\0')); // AND mask: 32 rows of 4 bytes
    // The file then opens with a 6-byte header and one 16-byte directory entry, 22 bytes in all,
    // which is why the picture offset written last is 22 and why pngCursor cuts the file at 22.
    QByteArray file;
    put16(file, 0);
    put16(file, 2);
    put16(file, 1);
    file.append(char(32)).append(char(32)).append(char(0)).append(char(0));
    // The hot spot is stored in the directory entry, so LoadsTheHandPointerWithItsHotSpot can
    // check that it is read back from there.
    put16(file, static_cast<quint16>(hotX));
    put16(file, static_cast<quint16>(hotY));
    // This size field starts at byte 14 (6 header bytes, 4 single bytes, then two 2-byte hot-spot
    // values), the offset pngCursor overwrites.
    put32(file, static_cast<quint32>(bitmap.size()));
    put32(file, 22);
    return file + bitmap;
}

// Encodes a plain filled picture as PNG bytes in memory; the start-up paint test looks for this
// fill colour in the middle of the picture.
QByteArray pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A cursor file whose one picture is a PNG of side x side pixels.
QByteArray pngCursor(int side) {
    const QByteArray png = pngOfSize(side, side);
    // Keeps only the header and directory entry of a bitmap cursor. It sets the entry's picture
    // size to the PNG's length and places the PNG at offset 22, where the bitmap was.
    QByteArray file = cursorFile(0, 0).left(22);
    qToLittleEndian<quint32>(static_cast<quint32>(png.size()), file.data() + 14);
    return file + png;
}

} // namespace

// Every url() in the skin is resolved beside the skin file. Only a readable picture of acceptable
// size becomes an open descriptor path; every other url, even one inside a CSS comment, is
// emptied.
TEST_F(WindowTest, HandsQtOnlyCheckedCopiesOfTheSkinsPictures) {
    writeFile(programFolder.filePath("x/good.png"), pngOfSize(20, 10));
    // A picture 2049 pixels wide is refused, while 20 x 10 passes.
    writeFile(programFolder.filePath("x/wide.png"), pngOfSize(2049, 1));
    // A FIFO with no writer would block an ordinary open; the timing check below shows that the
    // start does not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(programFolder.filePath("x/pipe.png")).constData(), 0600),
              0);
    writeFile(
        programFolder.filePath("x/o.cjs"),
        "QPushButton { background-image: url(good.png); }\n/* url(wide.png) */ "
        "QGroupBox { border-image: URL( \"pipe.png\" ) }\nQLabel { image: u\\72l('good.png'); } "
        "QTableView { background: url(gone.png) }");
    // A start that hung on the pipe would go past this five-second bound.
    QElapsedTimer started;
    started.start();
    const QString sheet = openWindow().styleSheet();
    EXPECT_LT(started.elapsed(), 5000);
    // The copy reaches Qt as a quoted /proc/self/fd path, so the expression captures that path for
    // comparison with the later url.
    const QRegularExpressionMatch copy =
        QRegularExpression("^QPushButton \\{ background-image: url\\(\"(/proc/self/fd/\\d+)\"\\)")
            .match(sheet);
    ASSERT_TRUE(copy.hasMatch()) << sheet.toStdString();
    // Loading through that descriptor path gives back the 20 x 10 picture, showing that it carries
    // good.png's content.
    EXPECT_EQ(QPixmap(copy.captured(1)).size(), QSize(20, 10));
    // The rest of the sheet is kept as written except for the url arguments. The upper-case URL
    // with quotes and spaces, the escaped spelling and the missing gone.png are all rewritten, and
    // the escaped one reuses the first descriptor path.
    EXPECT_EQ(sheet.mid(copy.capturedEnd()),
              "; }\n/* url() */ QGroupBox { border-image: url() }\nQLabel { image: url(\"" +
                  copy.captured(1) + "\"); } QTableView { background: url() }");
}

// The hand pointer is taken only from a small regular file owned by the user; anything else leaves
// handCursor() empty, and quickly.
TEST_F(WindowTest, LeavesOutAPointerFileThatIsNoSmallRegularFileOfTheUsers) {
    const QString path = programFolder.filePath("HAND-M.CUR");
    const QByteArray native = QFile::encodeName(path);
    QByteArray wideBitmap = cursorFile(0, 0);
    // Bytes 26 to 29 hold the second field after the picture's start at 22, the width, so the file
    // now claims 300 pixels while its data stays sized for 32.
    qToLittleEndian<qint32>(300, wideBitmap.data() + 22 + 4);
    // Each makes the file (false: it cannot be made here).
    const std::pair<const char*, std::function<bool()>> hostile[] = {
        {"a PNG of 257 pixels", [&] { return writeFile(path, pngCursor(257)), true; }},
        {"a bitmap 300 pixels wide", [&] { return writeFile(path, wideBitmap), true; }},
        {"a named pipe", [&] { return ::mkfifo(native.constData(), 0600) == 0; }},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", path); }},
        {"another user's file", [&] {
             writeFile(path, pngCursor(32));
             // Changing the owner needs privileges; without them the lambda returns false and this
             // case is skipped.
             return ::chown(native.constData(), 65534, 65534) == 0;
         }}};
    // The boundary case comes first: a 256-pixel PNG must still load.
    writeFile(path, pngCursor(256));
    EXPECT_TRUE(openWindow().handCursor()) << "256 pixels are allowed";
    for (const auto& [what, make] : hostile) {
        // Closing the previous window before replacing the file gives each case a fresh
        // openWindow().
        window.reset();
        QFile::remove(path);
        // Cases this machine cannot build are left out rather than failed.
        if (!make())
            continue;
        QElapsedTimer started;
        started.start();
        EXPECT_FALSE(openWindow().handCursor()) << what;
        // A pipe with no writer or an endless device must not hold up the start.
        EXPECT_LT(started.elapsed(), 5000) << what;
    }
}

// A skin file switches the window and Frame1 to the Button role. Buttons and the list viewport
// keep their own roles and colours, and a sheet with no url is applied unchanged.
TEST_F(WindowTest, SkinRecoloursTheWindowAndItsFrameOnly) {
    writeFile(programFolder.filePath("x/o.cjs"), "QPushButton { font-style: italic; }");
    MainWindow& w = openWindow();
    EXPECT_EQ(w.backgroundRole(), QPalette::Button);
    EXPECT_EQ(control("Frame1")->backgroundRole(), QPalette::Button);
    // Buttons and lists keep their own colours.
    EXPECT_EQ(control("PushButton17")->palette().color(QPalette::Button), QColor(Qt::white));
    EXPECT_FALSE(control("PushButton17")->autoFillBackground());
    EXPECT_EQ(control<QTableView>("ListView1")->viewport()->backgroundRole(), QPalette::Base);
    EXPECT_EQ(w.styleSheet(), "QPushButton { font-style: italic; }");
}

TEST_F(WindowTest, WithoutASkinFileTheWindowStaysWhite) {
    QDir().mkpath(programFolder.filePath("x/o.cjs")); // a folder does not count
    MainWindow& w = openWindow();
    EXPECT_EQ(w.backgroundRole(), QPalette::Window);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(control("Frame1")->backgroundRole(), QPalette::Window);
    EXPECT_TRUE(w.styleSheet().isEmpty());
}

// Runs once without a skin and once with one, because the expected background differs: white
// without, the palette's Button colour with.
TEST_F(WindowTest, PaintsTheInsideOfTheOptionFrameLikeTheWindow) {
    for (const bool skin : {false, true}) {
        if (skin)
            writeFile(programFolder.filePath("x/o.cjs"), "QPushButton { font-style: italic; }");
        MainWindow& w = openWindow();
        const QImage shot = w.grab().toImage();
        const QColor background = w.palette().color(w.backgroundRole());
        EXPECT_EQ(background, skin ? w.palette().color(QPalette::Button) : QColor(Qt::white));
        // Beside and below the selector, inside the frame's edge.
        const QRect frame = control("Frame1")->geometry();
        // Combo1's geometry is relative to Frame1, so it is shifted by the frame's origin to match
        // the window grab.
        const QRect combo = control("Combo1")->geometry().translated(frame.topLeft());
        // The three sample points sit 8, 6 and 5 pixels inside, clear of the frame's painted edge
        // and the combo's border.
        for (const QPoint at : {QPoint(frame.left() + 8, combo.center().y()),
                                QPoint(combo.right() + 6, combo.center().y()),
                                QPoint(combo.center().x(), frame.bottom() - 5)})
            EXPECT_EQ(shot.pixelColor(at).name(), background.name())
                << (skin ? "skin" : "no skin") << " at " << at.x() << "," << at.y();
        // Dropping the window before the second pass lets openWindow() read the newly written
        // skin.
        window.reset();
    }
}

// The splash is shown for a single four-second wait, which the waiter double records, and is
// hidden again once the main window opens.
TEST_F(WindowTest, ShowsTheStartUpPictureForFourSeconds) {
    // 60 x 40 pixels is 900 x 600 twips at 96 DPI.
    const QString picture = programFolder.filePath("Splash/picture.png");
    writeFile(picture, pngOfSize(60, 40));
    bool visibleDuringWait = false;
    // duringWait runs inside that wait, the only time the splash is up, so its visibility and
    // check box are tested here; ASSERT_NE inside it leaves only the lambda.
    waiter.duringWait = [&] {
        QWidget* splash = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Splash")
                splash = top;
        ASSERT_NE(splash, nullptr);
        visibleDuringWait = splash->isVisible();
        // Ticking and unticking while it is up writes each state at once.
        auto* check = splash->findChild<QCheckBox*>("Check1");
        check->click();
        EXPECT_EQ(ReadSetting(settings, "ShowAgain", "absent"), "1");
        check->click();
        EXPECT_EQ(ReadSetting(settings, "ShowAgain", "absent"), "0");
    };
    MainWindow& w = openWindow();
    EXPECT_EQ(waiter.waits, std::vector<double>{4});
    EXPECT_TRUE(visibleDuringWait);
    const SplashWindow* splash = w.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->isVisible()) << "hidden again before the main window shows";
    // Expected sizes are given in twips and converted with the window's own scale, so they hold at
    // any DPI.
    const Twips t = w.twips();
    EXPECT_EQ(splash->size(), QSize(t.toPixels(900), t.toPixels(900)));
    EXPECT_EQ(splash->hideNextTime()->geometry(), t.rect(120, 505, 4215, 375));
    EXPECT_EQ(splash->image()->geometry(), t.rect(0, 0, 900, 900));
    EXPECT_EQ(splash->windowTitle(), "Radixmill");
    // Two of the drawn lines sit at 890 twips, ten inside the 900-twip edge.
    EXPECT_EQ(splash->lines()[2].x1, 890);
    EXPECT_EQ(splash->lines()[3].y1, 890);
}

// Grabs the splash during its wait and checks the frame lines on all four edges, the picture in
// the middle and the check box's white background.
TEST_F(WindowTest, PaintsTheStartUpFrameOverThePictureAndTheCheckBoxWhite) {
    writeFile(programFolder.filePath("Splash/picture.png"), pngOfSize(300, 200));
    QImage shot;
    QRect check;
    waiter.duringWait = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Splash") {
                shot = top->grab().toImage();
                check = top->findChild<QCheckBox*>("Check1")->geometry();
            }
    };
    openWindow();
    // A 300 x 200 picture gives a 300 x 220 window: the picture's width, and 20 more pixels of
    // height.
    ASSERT_EQ(shot.size(), QSize(300, 220));
    // The frame is drawn in the WindowText colour, read here from ListView1's palette; the
    // check-box sample sits 4 pixels in from its right edge and 2 below its top.
    const QColor line = control("ListView1")->palette().color(QPalette::WindowText);
    const struct {
        const char* where;
        QPoint at;
        QColor colour;
    } pixels[] = {
        {"left edge", {0, 100}, line},
        {"top edge", {150, 0}, line},
        {"right edge", {299, 100}, line},
        {"bottom edge", {150, 219}, line},
        {"picture", {150, 100}, QColor(Qt::darkCyan)},
        {"check box background", {check.right() - 4, check.top() + 2}, QColor(Qt::white)},
    };
    // Colours are compared by name, which is #rrggbb only, so alpha and colour spec cannot spoil
    // the match.
    for (const auto& p : pixels)
        EXPECT_EQ(shot.pixelColor(p.at).name(), p.colour.name()) << p.where;
}

// Three starts that must not wait: ShowAgain set to 1 (the value the ticked check box writes), a
// Splash folder holding no picture, and no Splash folder at all.
TEST_F(WindowTest, SkipsTheStartUpPictureWhenSwitchedOffOrUnreadable) {
    writeFile(programFolder.filePath("Splash/picture.png"), pngOfSize(60, 40));
    WriteSetting(settings, "ShowAgain", "1");
    openWindow();
    EXPECT_TRUE(waiter.waits.empty());
    // With the setting on, no splash object is made at all.
    EXPECT_EQ(window->splash(), nullptr);
    window.reset();

    WriteSetting(settings, "ShowAgain", "0");
    QFile::remove(programFolder.filePath("Splash/picture.png"));
    writeFile(programFolder.filePath("Splash/notes.txt"), "not a picture");
    openWindow();
    EXPECT_TRUE(waiter.waits.empty());
    window.reset();

    QDir(programFolder.filePath("Splash")).removeRecursively();
    openWindow();
    EXPECT_TRUE(waiter.waits.empty()) << "no Splash folder at all";
}

// The hot spot comes from the cursor file's directory entry, and the pixmap keeps the file's 32 x
// 32 size.
TEST_F(WindowTest, LoadsTheHandPointerWithItsHotSpot) {
    writeFile(programFolder.filePath("HAND-M.CUR"), cursorFile(5, 9));
    MainWindow& w = openWindow();
    ASSERT_TRUE(w.handCursor().has_value());
    EXPECT_EQ(w.handCursor()->hotSpot(), QPoint(5, 9));
    EXPECT_EQ(w.handCursor()->pixmap().size(), QSize(32, 32));
    // Switching the pointer to the custom shape installs that pixmap, which Qt reports as a bitmap
    // cursor.
    w.pointer().setShape(PointerShape::Custom);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
}

// Text that is not a cursor and a path that does not exist both give an empty result.
TEST(CursorFile, RefusesWhatIsNoCursor) {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.cur");
    writeFile(path, "plain text, not a cursor");
    EXPECT_FALSE(LoadCursorFile(path));
    EXPECT_FALSE(LoadCursorFile(dir.filePath("missing.cur")));
}

TEST(ProductPage, OpensOnlyWhenTheDrawIsSeven) {
    const struct {
        double r;
        int n;
        bool opens;
    } cases[] = {{0.0, 1, false},  {0.06, 7, true},   {0.0699, 7, true},
                 {0.07, 8, false}, {0.059, 6, false}, {0.999999, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        radixmill::testing::ScriptedRandom random;
        random.value = c.r;
        radixmill::testing::RecordingOpener opener;
        const QUrl page = QUrl::fromLocalFile("/doc/README.html");
        EXPECT_EQ(OpenProductPageAtRandom(43210, random, opener, page), c.n);
        // The value passed in is used as the seed, once per call.
        EXPECT_EQ(random.seeds, std::vector<unsigned>{43210});
        EXPECT_EQ(opener.opened, c.opens ? std::vector<QUrl>{page} : std::vector<QUrl>{}) << c.r;
        // With an empty URL a draw of 7 still opens nothing, so the opened list keeps its earlier
        // size.
        OpenProductPageAtRandom(43210, random, opener, QUrl()); // no page: nothing opens
        EXPECT_EQ(opener.opened.size(), c.opens ? 1u : 0u);
    }
    // With the real source, one run per second of a day should give a seven about 864 times; the
    // tolerance of 150 allows for chance.
    StandardRandomSource real;
    int sevens = 0;
    for (int seconds = 0; seconds < 86400; ++seconds) {
        radixmill::testing::RecordingOpener opener;
        if (OpenProductPageAtRandom(seconds, real, opener, QUrl("file:///p")) == 7)
            ++sevens;
    }
    EXPECT_NEAR(sevens, 864, 150) << "about one start in a hundred";
}

// A file found nowhere maps to the program folder. An installed copy wins over nothing, and a copy
// beside the program wins over an installed one.
TEST(ProgramFolders, LookBesideTheProgramFirstThenInTheInstalledFolders) {
    QTemporaryDir root;
    const QString program = root.filePath("bin"), data = root.filePath("share/radixmill"),
                  docs = root.filePath("share/doc/radixmill"), modules = root.filePath("lib");
    const ProgramFolders folders(program, data, docs, modules);
    EXPECT_EQ(folders.holding("x/o.cjs"), program) << "found nowhere";
    EXPECT_EQ(folders.module("m.so"), program + "/m.so");
    // Without any README, the documentation URL is empty.
    EXPECT_TRUE(folders.documentation().isEmpty());
    for (const QString& path : {data + "/x/o.cjs", modules + "/m.so", docs + "/README.html"})
        writeFile(path, "installed");
    EXPECT_EQ(folders.holding("x/o.cjs"), data);
    EXPECT_EQ(folders.module("m.so"), modules + "/m.so");
    EXPECT_EQ(folders.documentation(), QUrl::fromLocalFile(docs + "/README.html"));
    for (const QString& path : {program + "/x/o.cjs", program + "/m.so", program + "/README.html"})
        writeFile(path, "beside");
    EXPECT_EQ(folders.holding("x/o.cjs"), program);
    EXPECT_EQ(folders.module("m.so"), program + "/m.so");
    EXPECT_EQ(folders.documentation(), QUrl::fromLocalFile(program + "/README.html"));
    // Built from the program folder alone, a lookup stays in that folder.
    EXPECT_EQ(ProgramFolders(program).holding("Splash"), program);
}

// Values with separators, quotes, leading and trailing spaces, an empty string and non-ASCII
// characters must all come back unchanged.
TEST(SettingsStore, KeepsValuesExactlyAndReadsMissingKeysAsTheDefault) {
    FileSettingsStore store;
    for (const QString value : {"12;FF;101;", "", " lead and trail ", "a, b", "x=y", "@at",
                                "quote\"d", "\u00e4\u4e00", "#hash;"}) {
        WriteSetting(store, "Zip Codes", value);
        EXPECT_EQ(ReadSetting(store, "Zip Codes", "absent"), value) << value.toStdString();
    }
    EXPECT_EQ(ReadSetting(store, "Never Written", "fallback"), "fallback");
    // The four-argument read falls back to its default for an unknown application and section.
    EXPECT_EQ(store.read("Nobody", "Nothing", "Zip Codes", "d"), "d");
}

// Descriptions and patterns alternate between bars. A description that already shows its patterns
// is kept, with *.* turned into *, and a bare one gets its patterns appended in parentheses, with
// semicolons becoming spaces.
TEST(FileDialogFilters, BecomeQtNameFilters) {
    EXPECT_EQ(NameFiltersOf("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"),
              (QStringList{"Text Files (*.txt)", "All Files (*)"}));
    EXPECT_EQ(NameFiltersOf("Lists|*.txt;*.lst|"), QStringList{"Lists (*.txt *.lst)"});
}
