// The conversion and test-data generator libraries as a host sees them: only their exports are
// visible, get_plugin_info writes its members and nothing else, the image is a 16 x 16 PNG, and
// a run shows the plug-in's window modally over the host window, through the guard, as often as
// the library is loaded again.
#include "OrvandalePlugin.h"

#include "kito/NumericLocale.h"
#include "shell/PluginHostServices.h"
#include "shell/TjxPluginManager.h"

#include <QtTest>

#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Key of the dynamic property under which setHook leaves a hook's address on the host widget.
constexpr char HookProperty[] = "orvandalePluginTestHook";
// Neither zero nor one in any byte, so a write of 0, 1 or null over memory filled with it shows up
// in the byte comparison of infoWritesItsMembersOnly.
constexpr unsigned char Sentinel = 0xA5;

// ORV_PLUGIN_FOLDER has to be a string literal, because it is joined with the slash at compile
// time.
QString modulePath(const QString& fileName)
{
    return QStringLiteral(ORV_PLUGIN_FOLDER "/") + fileName;
}

// One loaded library with its entry points; unloaded when it goes.
struct LoadedPlugin {
    // A failed load leaves all four entry points null, and so does resolve for a name it does not
    // find. Callers therefore test complete() first and take the reason from
    // library.errorString().
    explicit LoadedPlugin(const QString& path)
        : library(path)
    {
        if (!library.load())
            return;
        info = reinterpret_cast<TjxGetPluginInfoProc>(library.resolve(ORV_PLUGIN_GET_INFO_NAME));
        execute = reinterpret_cast<TjxPluginExecuteProc>(library.resolve(ORV_PLUGIN_EXECUTE_NAME));
        options = reinterpret_cast<TjxPluginOptionsExecuteProc>(library.resolve(ORV_PLUGIN_OPTIONS_EXECUTE_NAME));
        image = reinterpret_cast<TjxPluginImageProc>(library.resolve(ORV_PLUGIN_IMAGE_NAME));
    }
    // Destroying a QLibrary does not unload it, so the call is made here. Without it the library
    // would stay in memory and a second run would not start from a fresh load.
    ~LoadedPlugin() { library.unload(); }
    bool complete() const { return info && execute && options && image; }

    QLibrary library;
    TjxGetPluginInfoProc info = nullptr;
    TjxPluginExecuteProc execute = nullptr;
    TjxPluginOptionsExecuteProc options = nullptr;
    TjxPluginImageProc image = nullptr;
};

// Zeroing the whole struct leaves every member other than Application at zero. A null host gives a
// null Application, which is how the tests without a host window call the plug-in.
TjxPluginEnvironment environmentFor(QWidget* host)
{
    TjxPluginEnvironment environment;
    std::memset(&environment, 0, sizeof environment);
    environment.Application = host;
    return environment;
}

TjxPluginContext mainWindowContext()
{
    TjxPluginContext context;
    std::memset(&context, 0, sizeof context);
    context.DatabaseId = ORV_PLUGIN_NO_DATABASE;
    // Points at a literal, which outlives the returned copy of the context.
    context.ObjectName = "";
    return context;
}

// What the test hook saw of the plug-in's window during one run.
struct WindowSeen {
    // Turns null by itself when the window is destroyed, which is how the tests see that it was
    // freed. windowAddress keeps the plain address for comparisons after that moment and must not
    // be dereferenced then.
    QPointer<QWidget> window;
    QWidget* windowAddress = nullptr;
    QWidget* parent = nullptr;
    bool modal = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString title;
    QSize clientSize;
    bool fixedSize = false;
    QString errorText;
    QWidget* errorParent = nullptr;
    bool windowOpenDuringError = false;
    bool windowOpenAfterError = false;
};

// Hooks are plain function pointers and cannot capture anything, so they hand over their findings
// through this global. A test resets it before a run, otherwise values of an earlier run could
// satisfy its checks.
WindowSeen g_seen;
// The button's full text, mnemonic mark included: "&Close" matches the generator's button, "Close"
// would not.
QString g_closeButton;

// Searches all descendants of the window, not just its direct children, and answers null when no
// text is equal.
QPushButton* buttonOf(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Copies the values while the window is still alive, because the tests compare them after the run,
// when the window no longer exists.
void recordWindow(QWidget* window)
{
    g_seen.window = window;
    g_seen.windowAddress = window;
    g_seen.parent = window->parentWidget();
    g_seen.modal = window->isModal();
    g_seen.modality = window->windowModality();
    g_seen.title = window->windowTitle();
    g_seen.clientSize = window->size();
    g_seen.fixedSize = window->minimumSize() == window->maximumSize();
}

// Closes the window the way a user does, through its button, answering Yes when it asks first.
void closeThroughButton(QWidget* window)
{
    // Queued before the click, since click() does not return while a question box runs its own
    // event loop. The timer fires inside that loop and answers it. When no question comes, the
    // cast finds no message box and nothing happens.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
    });
    // With no button of that text nothing is clicked, the window stays open, and the watchdog ends
    // the run as a failure.
    if (QPushButton* button = buttonOf(window, g_closeButton))
        button->click();
}

void recordAndClose(QWidget* window)
{
    recordWindow(window);
    closeThroughButton(window);
}

// Throws inside the window's run; a timer looks at the error box the guard shows, answers it,
// and then closes the window that must still be open.
void recordAndThrow(QWidget* window)
{
    recordWindow(window);
    // Has to be queued before the throw below, as nothing after the throw runs. It fires in the
    // event loop of the error box. The QPointer lets the lambda notice a window that has been
    // destroyed in the meantime.
    QTimer::singleShot(0, [window = QPointer<QWidget>(window)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            g_seen.errorText = box->text();
            g_seen.errorParent = box->parentWidget();
            box->accept();
        }
        g_seen.windowOpenDuringError = window && window->isVisible();
        // A second timer lets the box's loop end first, so the window is looked at again after the
        // error has been answered and only then closed.
        QTimer::singleShot(0, [window] {
            g_seen.windowOpenAfterError = window && window->isVisible();
            if (window)
                closeThroughButton(window);
        });
    });
    throw std::runtime_error("Failure inside the plug-in window");
}

// Closes whatever modal window is left open when a run does not end by itself, so that a broken
// run fails its test instead of hanging the suite.
class Watchdog {
public:
    Watchdog()
    {
        // The timer repeats, and each firing closes one modal window. A question box lying over
        // the plug-in's window thus takes two rounds, 15 and 30 seconds after the start.
        m_timer.setInterval(15000);
        // The timer is a member, so the connection that captures this ends together with the
        // object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_fired = true;
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
        m_timer.start();
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

using TestHook = void (*)(QWidget*);

// Loads the library, runs it once over host and unloads it; answers what went wrong, or "".
QString runPlugin(const QString& fileName, QWidget* host)
{
    LoadedPlugin plugin(modulePath(fileName));
    if (!plugin.complete())
        return plugin.library.errorString();
    TjxPluginContext context = mainWindowContext();
    const Watchdog watchdog;
    plugin.execute(&context, environmentFor(host));
    return watchdog.fired() ? QStringLiteral("the window did not close") : QString();
}

void setHook(QWidget& host, TestHook hook)
{
    // The function pointer travels as an integer inside the QVariant. Whoever reads it must cast
    // it back to exactly the TestHook signature.
    host.setProperty(HookProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hook)));
}

// Shared by the tests that run once per library. Each fetches just the columns it needs, so a
// column added here leaves the others as they are.
void addModuleRows()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<QString>("closeButton");
    QTest::newRow("converter") << "Converter.vxl" << "Ferrim" << QSize(656, 445) << "Exit";
    QTest::newRow("data generator") << "jxDataGenerator.vxl" << "Test Data Generator" << QSize(648, 421)
                                    << "&Close";
}

} // namespace

class tst_PluginModules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there.
    void onlyTheExportsAreVisible_data() { addModuleRows(); }
    void onlyTheExportsAreVisible();
    void infoWritesItsMembersOnly_data();
    void infoWritesItsMembersOnly();
    void imageIsA16By16Png_data() { addModuleRows(); }
    void imageIsA16By16Png();
    void optionsChangeNothing_data() { addModuleRows(); }
    void optionsChangeNothing();
    void runShowsModalWindowOverHostEachLoad_data() { addModuleRows(); }
    void runShowsModalWindowOverHostEachLoad();
    void runWithoutHostWindowShowsTopLevelWindow_data() { addModuleRows(); }
    void runWithoutHostWindowShowsTopLevelWindow();
    void failureInsideWindowShowsErrorAndKeepsWindow_data() { addModuleRows(); }
    void failureInsideWindowShowsErrorAndKeepsWindow();
    void hostWithoutWidgetsGetsInfoButNoWindow_data() { addModuleRows(); }
    void hostWithoutWidgetsGetsInfoButNoWindow();
    void hostManagerRegistersAndRunsEachLibrary_data();
    void hostManagerRegistersAndRunsEachLibrary();
    void cleanup();
};

void tst_PluginModules::onlyTheExportsAreVisible()
{
    QFETCH(QString, fileName);
    QProcess nm;
    // The dynamic symbol table restricted to defined symbols: what the library offers, without
    // what it imports.
    nm.start(QStringLiteral(ORV_NM), {QStringLiteral("-D"), QStringLiteral("--defined-only"), modulePath(fileName)});
    QVERIFY2(nm.waitForFinished(30000), qPrintable(nm.errorString()));
    QCOMPARE(nm.exitCode(), 0);
    QStringList names;
    // An output line holds address, type letter and name, so the name is the part after the last
    // blank.
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.section(' ', -1);
    names.sort();
    // The first three names are set by the linker, not by the plug-in. The list is in sorted order
    // to match names.sort(), and equality makes an additional export fail just as a missing one
    // does.
    const QStringList expected = {"__bss_start", "_edata", "_end", "get_plugin_info", "plugin_execute",
                                  "plugin_image", "plugin_options_execute"};
    QCOMPARE(names, expected);
}

void tst_PluginModules::infoWritesItsMembersOnly_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("hostDefaults");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArray>("caption");
    const QByteArray converterDescription =
        "Plugin converts data from differnt sources.\rConversion includes: import Metadata, import tables' data";
    const QByteArray generatorDescription =
        "Plugin generates test data for tables.\rIt can automatically insert data into the tables or generate script";
    // Each library gets two rows, which differ in what the record holds beforehand. A member the
    // plug-in writes by mistake could happen to equal one prefill, but hardly both.
    for (bool defaults : {false, true}) {
        const char* prefill = defaults ? "host defaults" : "sentinel";
        QTest::addRow("converter, %s", prefill)
            << "Converter.vxl" << defaults << QByteArray("Ferrim") << converterDescription << QByteArray("&Ferrim");
        QTest::addRow("data generator, %s", prefill) << "jxDataGenerator.vxl" << defaults
                                                     << QByteArray("Data generator") << generatorDescription
                                                     << QByteArray("&Data generator");
    }
}

void tst_PluginModules::infoWritesItsMembersOnly()
{
    QFETCH(QString, fileName);
    QFETCH(bool, hostDefaults);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, caption);
    LoadedPlugin plugin(modulePath(fileName));
    QVERIFY2(plugin.complete(), qPrintable(plugin.library.errorString()));

    // Every byte holds the sentinel; with host defaults, the members the host sets hold those.
    TjxPluginInfo info;
    std::memset(&info, Sentinel, sizeof info);
    if (hostDefaults) {
        info.Name = info.Description = info.MenuCaption = info.OptionsCaption = nullptr;
        info.CommonTool = 1;
        info.EditorKinds = 0;
        info.MenuShortCut = info.OptionsShortCut = info.PluginKind = 0;
        info.HasOptions = 0;
        info.ToolbarButton = 0; // not the default, so that the write shows
        info.UnloadAfterRun = 0;
    }
    // Copied with memcpy so that padding bytes match too, which an assignment does not promise.
    // This copy is then changed in just the places the plug-in may write.
    TjxPluginInfo expected;
    std::memcpy(&expected, &info, sizeof info);

    plugin.info(&info);

    QVERIFY(info.Name && info.Description && info.MenuCaption);
    QCOMPARE(QByteArray(info.Name), name);
    QCOMPARE(QByteArray(info.Description), description);
    QVERIFY(QByteArray(info.Description).contains('\r'));
    QCOMPARE(QByteArray(info.MenuCaption), caption);
    // The addresses lie inside the library and cannot be known beforehand, so they are taken over
    // once their texts have been checked. OptionsCaption is not taken over and must still hold its
    // prefill.
    expected.Name = info.Name;
    expected.Description = info.Description;
    expected.MenuCaption = info.MenuCaption;
    expected.ToolbarButton = 1;
    expected.UnloadAfterRun = 1;
    const QByteArray after(reinterpret_cast<const char*>(&info), sizeof info);
    const QByteArray wanted(reinterpret_cast<const char*>(&expected), sizeof expected);
    // Hex text with blanks between the bytes lets a failure show which byte was changed.
    QCOMPARE(after.toHex(' '), wanted.toHex(' '));
}

void tst_PluginModules::imageIsA16By16Png()
{
    QFETCH(QString, fileName);
    LoadedPlugin plugin(modulePath(fileName));
    QVERIFY2(plugin.complete(), qPrintable(plugin.library.errorString()));
    // Starts at zero so that a call that leaves it untouched fails the check below. Eight is the
    // length of the PNG signature, so a valid image must be longer.
    size_t size = 0;
    const unsigned char* bytes = plugin.image(&size);
    QVERIFY(bytes);
    QVERIFY(size > 8);
    const QByteArray png(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(png, "PNG");
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(16, 16));
    // A drawing, not a blank square.
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            colours.insert(image.pixel(x, y));
    // At least four different pixel values, alpha included.
    QVERIFY(colours.size() > 3);
}

void tst_PluginModules::optionsChangeNothing()
{
    QFETCH(QString, fileName);
    LoadedPlugin plugin(modulePath(fileName));
    QVERIFY2(plugin.complete(), qPrintable(plugin.library.errorString()));
    QWidget host;
    host.show();
    // Taken after host.show(), so the host is in both lists and a difference can only come from
    // the options call.
    const QWidgetList before = QApplication::topLevelWidgets();
    plugin.options(environmentFor(&host));
    QCOMPARE(QApplication::topLevelWidgets(), before);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_PluginModules::runShowsModalWindowOverHostEachLoad()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QFETCH(QSize, clientSize);
    QFETCH(QString, closeButton);
    QWidget host;
    host.setWindowTitle(QStringLiteral("Host"));
    host.resize(800, 600);
    host.show();
    setHook(host, recordAndClose);
    g_closeButton = closeButton;

    // The second pass loads the library again after runPlugin has unloaded it, so a plug-in that
    // works just once per process fails here.
    for (int run = 1; run <= 2; ++run) {
        g_seen = {};
        const QString failure = runPlugin(fileName, &host);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(g_seen.parent == &host, qPrintable(QStringLiteral("run %1").arg(run)));
        QVERIFY(g_seen.modal);
        QCOMPARE(g_seen.modality, Qt::ApplicationModal);
        QCOMPARE(g_seen.title, title);
        QCOMPARE(g_seen.clientSize, clientSize);
        QVERIFY(g_seen.fixedSize);
        // Closed through its button and freed when the run ended.
        QVERIFY(!g_seen.window);
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void tst_PluginModules::runWithoutHostWindowShowsTopLevelWindow()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QFETCH(QString, closeButton);
    g_seen = {};
    g_closeButton = closeButton;
    // Nobody carries the hook without a host window: the test finds the window itself.
    QTimer finder;
    finder.setInterval(10);
    connect(&finder, &QTimer::timeout, [&] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            // Stopped before the window is closed, because closing may open a question box whose
            // event loop would fire this timer again and take the box for the plug-in's window.
            finder.stop();
            recordAndClose(window);
        }
    });
    finder.start();
    const QString failure = runPlugin(fileName, nullptr);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(g_seen.title, title);
    QVERIFY(!g_seen.parent);
    QVERIFY(g_seen.window.isNull());
}

void tst_PluginModules::failureInsideWindowShowsErrorAndKeepsWindow()
{
    QFETCH(QString, fileName);
    QFETCH(QString, closeButton);
    QWidget host;
    host.show();
    // The hook throws, the guard shows its box, the queued timer answers it, and a second timer
    // closes the window. Only then does the run inside runPlugin return.
    setHook(host, recordAndThrow);
    g_closeButton = closeButton;
    g_seen = {};
    const QString failure = runPlugin(fileName, &host);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(g_seen.errorText, QStringLiteral("Failure inside the plug-in window"));
    // The box stood over the plug-in's window.
    QVERIFY(g_seen.errorParent);
    // Compared with the plain address, because the QPointer is already null at this point.
    QCOMPARE(g_seen.errorParent, g_seen.windowAddress);
    QVERIFY(g_seen.windowOpenDuringError);
    QVERIFY(g_seen.windowOpenAfterError);
    QVERIFY(!g_seen.window);
}

void tst_PluginModules::hostWithoutWidgetsGetsInfoButNoWindow()
{
    QFETCH(QString, fileName);
    QProcess child;
    // Starts this same program again, since a process can hold one application object and here it
    // is already a QApplication. main sends the argument on to runCoreHost.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--core-host"), modulePath(fileName)});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());
    // "ran" is printed after plugin_execute has returned, so its presence shows that the call came
    // back.
    QVERIFY2(output.startsWith("info ") && output.contains("ran"), output.constData());
}

void tst_PluginModules::hostManagerRegistersAndRunsEachLibrary_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("closeButton");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("converter") << "Converter.vxl" << "Ferrim" << "Exit" << "Ferrim" << "&Ferrim";
    QTest::newRow("data generator") << "jxDataGenerator.vxl" << "Test Data Generator" << "&Close"
                                    << "Data generator" << "&Data generator";
}

void tst_PluginModules::hostManagerRegistersAndRunsEachLibrary()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QFETCH(QString, closeButton);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget host;
    host.show();
    setHook(host, recordAndClose);
    g_closeButton = closeButton;
    // Declared after the host and so destroyed before it, while the widget its environment refers
    // to still exists.
    shell::TjxPluginManager manager;
    manager.setEnvironment(shell::HostPluginEnvironment(&host));

    QCOMPARE(manager.RegisterPlugin(modulePath(fileName)), shell::PluginRegisterResult::Registered);
    const shell::PluginRegistration& registration = manager.GetRegistration(0);
    QCOMPARE(registration.Name, name);
    QCOMPARE(registration.MenuCaption, caption);
    QVERIFY(registration.Description.contains(QChar('\r')));
    QVERIFY(registration.ToolbarButton);
    QVERIFY(registration.UnloadAfterRun);
    // Guards the at() call below, which needs a valid index.
    QVERIFY(registration.ImageIndex >= 0);
    QCOMPARE(QImage::fromData(manager.Images().at(registration.ImageIndex), "PNG").size(), QSize(16, 16));

    for (int run = 1; run <= 2; ++run) {
        g_seen = {};
        // This run goes through the manager instead of runPlugin, so it needs its own watchdog.
        const Watchdog watchdog;
        QVERIFY(manager.ExecutePlugin(&host, ORV_PLUGIN_NO_DATABASE, 0, QString()));
        QVERIFY(!watchdog.fired());
        QCOMPARE(g_seen.title, title);
        QVERIFY(g_seen.parent == &host);
        QVERIFY(!g_seen.window);
        // The plug-in asked to be freed after each run.
        QVERIFY(!manager.GetRegistration(0).isLoaded());
    }
}

void tst_PluginModules::cleanup()
{
    // Runs after every row, also after a failed one.
    g_seen = {};
}

namespace {

// A host that is a Qt program without widgets: loads the library, asks for its information and
// runs it; the run must come back without touching a widget.
int runCoreHost(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kito::KeepCNumericLocale();
    LoadedPlugin plugin(QString::fromLocal8Bit(argv[2]));
    if (!plugin.complete())
        return 2;
    TjxPluginInfo record;
    // A Name the plug-in leaves unwritten stays null and prints as "(none)" instead of being read
    // from a random address.
    std::memset(&record, 0, sizeof record);
    plugin.info(&record);
    std::printf("info %s\n", record.Name ? record.Name : "(none)");
    TjxPluginContext context = mainWindowContext();
    plugin.execute(&context, environmentFor(nullptr));
    std::printf("ran\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Decided before a QApplication is built, because runCoreHost creates its own application
    // object. This choice is also why main is written out instead of using QTEST_MAIN.
    if (argc == 3 && std::strcmp(argv[1], "--core-host") == 0)
        return runCoreHost(argc, argv);
    QApplication app(argc, argv);
    // Called once the application object exists, since on Unix its constructor sets the C
    // library's locale from the environment, the numeric category included.
    kito::KeepCNumericLocale();
    tst_PluginModules test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PluginModules.moc"
