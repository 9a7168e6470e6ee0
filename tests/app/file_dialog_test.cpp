// SPDX-License-Identifier: MIT
// "Load Numbers From File" through Qt's own file dialog, driven as a user
// drives it: typing a name, clicking files, pressing Enter.
#include "support/files.h"
#include "window_fixture.h"

#include <algorithm>
#include <deque>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace radixmill;
using radixmill::testing::WindowTest;
using radixmill::testing::writeFile;

namespace {

// Answers each modal window that comes up with the next step of a script;
// one that nobody expected, or one that stays open, fails the test.
class ModalScript {
  public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    bool done() const { return steps_.empty(); }

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // A window whose step is still running is that step's business (a
        // step may itself bring up a further window, handled here in turn).
        if (!modal || std::count(handling_.begin(), handling_.end(), modal) > 0)
            return;
        if (modal == last_) {
            if (++stuck_ > 250) {
                ADD_FAILURE() << "a modal window stayed open: " << modal->metaObject()->className();
                modal->close();
            }
            return;
        }
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected modal window: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        last_ = modal;
        stuck_ = 0;
        // Run outside this timer's own call, so that the timer goes on
        // polling while the step waits in a window of its own.
        QTimer::singleShot(0, [this, step = std::move(steps_.front()), modal = QPointer(modal)] {
            if (!modal)
                return;
            handling_.push_back(modal);
            step(modal);
            handling_.pop_back();
        });
        steps_.pop_front();
    }

    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> last_;
    std::vector<QWidget*> handling_;
    int stuck_ = 0;
};

// The file dialog, opened in `folder` and showing its `count` entries.
QListView* showFolder(QWidget* modal, const QString& folder, int count) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr) << modal->metaObject()->className();
    if (!dialog)
        return nullptr;
    EXPECT_EQ(dialog->windowTitle(), "Load List(s) - Hold Ctrl to select multiple list files");
    dialog->setDirectory(folder);
    auto* view = dialog->findChild<QListView*>("listView");
    EXPECT_NE(view, nullptr);
    if (!view)
        return nullptr;
    // The dialog reads the folder in the background.
    QElapsedTimer waited;
    waited.start();
    while (view->model()->rowCount(view->rootIndex()) != count && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(view->model()->rowCount(view->rootIndex()), count);
    return view;
}

void clickFile(QListView* view, const QString& name, Qt::KeyboardModifiers modifiers) {
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex index = model->index(QDir(model->rootPath()).filePath(name));
    ASSERT_TRUE(index.isValid()) << name.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(index).center());
}

// A window whose dialogs are Qt's real ones.
class RealDialogTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        watchdog.stop(); // the script below answers every modal window
    }
    void TearDown() override {
        window.reset();
        WindowTest::TearDown();
    }
    MainWindow& openRealWindow() {
        window = std::make_unique<MainWindow>(MainWindowServices{
            programFolder.path(), settings, realDialogs, random, opener, waiter, clipboard,
            spreadsheets, [] { return 0; }, [this](int status) { endedWith.push_back(status); }});
        realDialogs.setParent(window.get());
        window->load();
        window->show();
        QApplication::processEvents();
        return *window;
    }
    std::vector<QString> entries() const {
        std::vector<QString> all;
        for (int i = 1; i <= window->form().listView1.entryCount(); ++i)
            all.push_back(window->form().listView1.mainText(i));
        return all;
    }
    QtDialogs realDialogs;
};

} // namespace

TEST_F(RealDialogTest, ATypedNameOfAMissingFileReachesFileNotFound) {
    const QString folder = programFolder.filePath("lists");
    writeFile(folder + "/present.txt", "10\r\n");
    MainWindow& w = openRealWindow();
    QString message, title;
    ModalScript script({
        [&](QWidget* modal) {
            QListView* view = showFolder(modal, folder, 1);
            if (!view)
                return;
            auto* edit = modal->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, "missing.txt");
            QTest::keyClick(edit, Qt::Key_Return);
        },
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            message = box->text();
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        },
    });
    w.findChild<QPushButton*>("PushButton3")->click();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(message, "File not found");
    EXPECT_EQ(title, "Radixmill");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(w.pointer().shape(), PointerShape::Default);
}

TEST_F(RealDialogTest, SeveralFilesLoadInTheOrderOfTheNameBox) {
    const QString folder = programFolder.filePath("lists");
    writeFile(folder + "/a.txt", "A1\r\nA2\r\n");
    writeFile(folder + "/b.txt", "B\r\n");
    writeFile(folder + "/c.txt", "C\r\n");
    for (const char* typed : {"", R"("b.txt" "c.txt" "a.txt")"}) {
        MainWindow& w = openRealWindow();
        ModalScript script({[&](QWidget* modal) {
            QListView* view = showFolder(modal, folder, 3);
            if (!view)
                return;
            // Clicked c, then a, then b (the dialog lists a, b, c), or typed.
            clickFile(view, "c.txt", Qt::NoModifier);
            clickFile(view, "a.txt", Qt::ControlModifier);
            clickFile(view, "b.txt", Qt::ControlModifier);
            if (auto* edit = modal->findChild<QLineEdit*>("fileNameEdit"); *typed && edit) {
                edit->clear();
                QTest::keyClicks(edit, typed);
            }
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        }});
        w.findChild<QPushButton*>("PushButton3")->click();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(entries(), (*typed ? std::vector<QString>{"B", "C", "A1", "A2"}
                                     : std::vector<QString>{"C", "A1", "A2", "B"}));
        window.reset();
    }
}
