// Prints what the accessibility bus knows of every window of the programs on it, one line per
// object, so that a test can read the texts a window shows the user:
//
//   <window caption> TAB <role> TAB <enabled|disabled> TAB <name> TAB <focused|->
//
// The window caption is that of the top-level object the line belongs to. CR, LF, TAB and
// backslash in names are written as \r, \n, \t and \\, so every object stays on one line.
// Needs the session bus and programs started with accessibility on
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Exits 1 when the bus cannot be reached.
//
//   a11y_dump press <window caption> <name>
//
// presses the control of that name in that window instead (its first action, what a screen
// reader's user does to a button), where no keys or clicks can be sent, as on Wayland. Exits 1
// when there is no such control or it refuses.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <cstdio>

namespace {

struct ObjectRef {
  QString service;
  QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& out, const ObjectRef& ref) {
  out.beginStructure();
  out << ref.service << ref.path;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ObjectRef& ref) {
  in.beginStructure();
  in >> ref.service >> ref.path;
  in.endStructure();
  return in;
}

}  // namespace

Q_DECLARE_METATYPE(ObjectRef)

namespace {

constexpr auto kAccessible = "org.a11y.atspi.Accessible";
// The bit of the enabled state in the state set the bus reports.
constexpr unsigned kStateEnabled = 8;
// The bit of the state that says the object has the keyboard.
constexpr unsigned kStateFocused = 12;
// Deeper than any window of the program; stops a cycle in a broken tree.
constexpr int kMaxDepth = 32;

QString Escaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\r') {
      out += QStringLiteral("\\r");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c == u'\t') {
      out += QStringLiteral("\\t");
    } else {
      out += c;
    }
  }
  return out;
}

// The control to press: its window's caption and its name.
struct Press {
  QString window;
  QString name;
};

class Walker {
 public:
  /// Prints every object, or presses the control `press` when one is given.
  Walker(QDBusConnection bus, const Press* press) : bus_(std::move(bus)), press_(press) {}
  /// Whether the control was found and pressed.
  bool Pressed() const { return pressed_; }

  void Walk(const ObjectRef& ref, const QString& window, int depth) {
    if (depth > kMaxDepth) return;
    QDBusInterface object(ref.service, ref.path.path(), kAccessible, bus_);
    QDBusInterface properties(ref.service, ref.path.path(),
                              QStringLiteral("org.freedesktop.DBus.Properties"), bus_);
    const QDBusReply<QDBusVariant> name = properties.call(
        QStringLiteral("Get"), QString::fromLatin1(kAccessible), QStringLiteral("Name"));
    const QDBusReply<QString> role = object.call(QStringLiteral("GetRoleName"));
    const QDBusReply<QList<unsigned>> states = object.call(QStringLiteral("GetState"));
    const QString text = name.isValid() ? name.value().variant().toString() : QString();
    const QString role_name = role.isValid() ? role.value() : QStringLiteral("?");
    const bool enabled = states.isValid() && !states.value().isEmpty() &&
                         (states.value().first() & (1u << kStateEnabled)) != 0;
    const bool focused = states.isValid() && !states.value().isEmpty() &&
                         (states.value().first() & (1u << kStateFocused)) != 0;

    // Depth 0 is the application, depth 1 its windows.
    const QString owner = depth == 1 ? text : window;
    if (press_ != nullptr) {
      if (depth > 1 && owner == press_->window && text == press_->name && !pressed_) {
        QDBusInterface action(ref.service, ref.path.path(), QStringLiteral("org.a11y.atspi.Action"),
                              bus_);
        const QDBusReply<bool> done = action.call(QStringLiteral("DoAction"), 0);
        pressed_ = done.isValid() && done.value();
        if (!pressed_) {
          std::fprintf(stderr, "a11y_dump: %s refused the press: %s\n", text.toUtf8().constData(),
                       done.error().message().toUtf8().constData());
        }
        return;
      }
    } else if (depth > 0) {
      std::printf("%s\t%s\t%s\t%s\t%s\n", Escaped(owner).toUtf8().constData(),
                  role_name.toUtf8().constData(), enabled ? "enabled" : "disabled",
                  Escaped(text).toUtf8().constData(), focused ? "focused" : "-");
    }
    const QDBusReply<QList<ObjectRef>> children = object.call(QStringLiteral("GetChildren"));
    if (!children.isValid()) return;
    for (const ObjectRef& child : children.value()) Walk(child, owner, depth + 1);
  }

 private:
  QDBusConnection bus_;
  const Press* press_;
  bool pressed_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  qDBusRegisterMetaType<ObjectRef>();
  qDBusRegisterMetaType<QList<ObjectRef>>();

  QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                          QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
  const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
  if (!address.isValid()) {
    std::fprintf(stderr, "a11y_dump: no accessibility bus: %s\n",
                 address.error().message().toUtf8().constData());
    return 1;
  }
  const QDBusConnection bus =
      QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
  if (!bus.isConnected()) {
    std::fprintf(stderr, "a11y_dump: cannot connect to %s\n", address.value().toUtf8().constData());
    return 1;
  }

  QDBusInterface registry(QStringLiteral("org.a11y.atspi.Registry"),
                          QStringLiteral("/org/a11y/atspi/accessible/root"),
                          QString::fromLatin1(kAccessible), bus);
  const QDBusReply<QList<ObjectRef>> programs = registry.call(QStringLiteral("GetChildren"));
  if (!programs.isValid()) {
    std::fprintf(stderr, "a11y_dump: the registry does not answer: %s\n",
                 programs.error().message().toUtf8().constData());
    return 1;
  }
  const QStringList args = QCoreApplication::arguments();
  const bool pressing = args.size() == 4 && args[1] == QLatin1String("press");
  const Press press{pressing ? args[2] : QString(), pressing ? args[3] : QString()};
  Walker walker(bus, pressing ? &press : nullptr);
  for (const ObjectRef& program : programs.value()) walker.Walk(program, QString(), 0);
  if (pressing && !walker.Pressed()) {
    std::fprintf(stderr, "a11y_dump: pressed no '%s' in '%s'\n", press.name.toUtf8().constData(),
                 press.window.toUtf8().constData());
    return 1;
  }
  return 0;
}
