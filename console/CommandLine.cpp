/*
 * Reads the console's arguments with Qt's parser and answers with a CommandLine whose action tells
 * the caller what to do. AddOptions fills a parser from three tables: the console's options, Qt's
 * own and the frame's switches. ReadCommandLine and HelpText each make their own parser this way,
 * so the help and the reading agree on the options. The first match decides, in this order: a
 * parse error, help, version, the settings command; otherwise the values go through each option's
 * read() into the start options.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include "core/Shell.h"

namespace program {

namespace {

// Serves as the name in the usage line and the version line, and as the first argument handed to
// the parser.
constexpr char kProgram[] = "vrdgui50";

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

const std::vector<Option>& Options() {
    // Built once, on the first call, and constant from then on. AddOptions and ReadCommandLine
    // pair this list with the parser's options by index, so they rely on its order.
    static const std::vector<Option> options = {
        {{"store"},
         "PATH",
         "The server store to work on. Default: the file $VORLANE_STORE names, else "
         "$XDG_DATA_HOME/vorlane/server.db (~/.local/share/vorlane/server.db). A new store is made "
         "with a small sample site and the initial password of qorroot beside it.",
         [](frame::StartOptions& o, const std::string& value) -> std::string {
             if (value.empty()) return "--store needs the path of a store file";
             o.storePath = value;
             return {};
         }},
        // The store-wide settings, from a terminal and without a window (frame/ServerSettings.h).
        {{"server-setting"},
         "NAME=VALUE",
         "Sets a setting every console of the store goes by (ClassicMode=True: the tree layout), after a "
         "logon at the terminal; then ends. May be given several times.",
         [](frame::StartOptions&, const std::string&) -> std::string { return {}; }},
        {{"server-settings"},
         "",
         "Lists the settings every console of the store goes by, after a logon at the terminal; then ends.",
         [](frame::StartOptions&, const std::string&) -> std::string { return {}; }},
    };
    return options;
}

namespace {

// The switches the frame looks for anywhere in the rest of the line, in any case.
struct Switch {
    const char* name;
    const char* description;
};
constexpr Switch kSwitches[] = {
    {"/H", "Shows the command-line help in a window and ends (so does ?)."},
    {"/TRACEON", "Logs the server's internal messages, from now on."},
    {"/TRACEOFF", "Stops logging them, from now on."},
    {"/DEMO", "Demo mode for this run: the server shows as Qor_Server_12, with three demo databases."},
    {"/DETECTOS", "Detects the operating system of each machine as it is defined."},
};

// Qt's own options, which the application object takes out of the arguments.
struct QtOption {
    const char* name;
    const char* valueName;  // empty for a flag
    const char* description;
};
// The names stand without their dash. The parser has to know these options: parse() fails on an
// unknown one, and without a value name it would take the Fusion of "-style Fusion" for a plain
// word.
constexpr QtOption kQtOptions[] = {
    {"platform", "name[:options]", "The Qt platform plugin (xcb, wayland, offscreen...)."},
    {"platformpluginpath", "path", "Where the platform plugins are."},
    {"platformtheme", "theme", "The platform theme."},
    {"plugin", "plugin", "A further plugin to load."},
    {"display", "display", "The X display, in place of $DISPLAY."},
    {"qwindowgeometry", "geometry", "The main window's geometry, as 100x100+50+50."},
    {"qwindowicon", "icon", "The windows' icon."},
    {"qwindowtitle", "title", "The first window's title."},
    {"reverse", "", "Lays the windows out right to left."},
    {"session", "session", "The desktop session to restore."},
    {"style", "style", "The widget style (Fusion, Windows...)."},
    {"stylesheet", "file", "A style sheet for the widgets."},
    {"widgetcount", "", "Prints the number of widgets left at the end."},
};

// The parser with the table; Qt's options listed only in the full help.
void AddOptions(QCommandLineParser& parser, std::vector<QCommandLineOption>& ours, bool listQtOptions) {
    parser.setApplicationDescription(
        "The Vorlane management console: sets up and watches the Vorlane audit server on its embedded "
        "store.");
    // Makes -store mean --store. By default Qt would read a single dash as a row of one-letter
    // options: -s -t -o -r -e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option& o : Options()) {
        QStringList names;
        for (const std::string& n : o.names) names << Q(n);
        // Entry i of ours belongs to Options()[i]; the callers look options up by that index.
        ours.emplace_back(names, Q(o.description), Q(o.valueName));
        parser.addOption(ours.back());
    }
    for (const QtOption& o : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString::fromUtf8(o.description),
                                  QString::fromLatin1(o.valueName));
        if (!listQtOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Listed as positional arguments just for the help text. The parser doesn't interpret them;
    // they come back among the plain words.
    for (const Switch& s : kSwitches) {
        const QString name = QString::fromLatin1(s.name);
        parser.addPositionalArgument(name, QString::fromUtf8(s.description), '[' + name + ']');
    }
}

std::string HelpText(bool withQtOptions) {
    QCommandLineParser parser;
    std::vector<QCommandLineOption> ours;
    ours.reserve(Options().size());
    AddOptions(parser, ours, withQtOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    QString text = parser.helpText();
    // The parser names the program by the application object's arguments, or
    // by a placeholder before there is one: the usage line names it as installed.
    const QString usage = QStringLiteral("Usage: ");
    // Replaces what stands between "Usage: " and " [options]": "Usage: ./build/console [options]"
    // becomes "Usage: vrdgui50 [options]". If the text has another form, for instance in a
    // translation, it stays as the parser made it.
    const qsizetype end = text.indexOf(QLatin1String(" [options]"));
    if (text.startsWith(usage) && end > 0)
        text.replace(usage.size(), end - usage.size(), QLatin1String(kProgram));
    return text.toStdString();
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    QCommandLineParser parser;
    std::vector<QCommandLineOption> ours;
    ours.reserve(Options().size());
    AddOptions(parser, ours, false);
    const QCommandLineOption help = parser.addHelpOption();
    // addHelpOption also registers --help-all but returns the option for --help. This object
    // carries the name, so that isSet can ask for the other one.
    const QCommandLineOption helpAll(QStringLiteral("help-all"));
    const QCommandLineOption version = parser.addVersionOption();

    // parse() skips the first entry as the program's name, so one has to stand there or the first
    // real argument would be lost.
    QStringList args{QLatin1String(kProgram)};
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i] ? argv[i] : "");
    // parse() reports a failure by its result, where process() would print it and end the program.
    // It also works without an application object.
    if (!parser.parse(args)) {
        line.action = CommandLine::Action::Error;
        line.text = parser.errorText().toStdString();
        return line;
    }
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        line.action = CommandLine::Action::Help;
        line.text = HelpText(parser.isSet(helpAll));
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.text = std::string(kProgram) + ' ' + PublicsVrdgui::GetVersionNumber() + '\n';
        return line;
    }
    // The settings command reads the line itself: its options with --store, and nothing else.
    for (size_t i = 0; i < ours.size(); ++i)
        if (parser.isSet(ours[i]) && Options()[i].names.front().rfind("server-setting", 0) == 0) {
            line.action = CommandLine::Action::ServerSettings;
            line.settings = frame::ParseServerSettingRequest(argc, argv);
            return line;
        }
    for (size_t i = 0; i < ours.size(); ++i) {
        const Option& o = Options()[i];
        if (!parser.isSet(ours[i])) continue;
        // A flag has no values to list, so it gets one empty text and its read() still runs once.
        // Otherwise there is one value for each time the option was given: after "--store a
        // --store b" the store path is b.
        const QStringList values = o.valueName.empty() ? QStringList{QString()} : parser.values(ours[i]);
        for (const QString& v : values) {
            std::string wrong = o.read(line.start, v.toStdString());
            // The first complaint ends the reading, and the options after it are not read.
            if (!wrong.empty()) {
                line.action = CommandLine::Action::Error;
                line.text = std::move(wrong);
                return line;
            }
        }
    }
    // The plain words, joined by blanks, are what the frame searches for its switches: "--store x
    // /TRACEON /DEMO" leaves "/TRACEON /DEMO".
    line.start.commandLine = parser.positionalArguments().join(u' ').toStdString();
    return line;
}

}  // namespace program
