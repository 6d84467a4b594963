// The single-instance hand-over. The bus name is what a later start finds, so that it can ask the
// running program to come forward; the lock in the data folder is what keeps two processes off one
// app.db when there is no session bus (or two of them).
#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include <gio/gio.h>

namespace varek::framework {
namespace {

constexpr const char* kObjectPath = "/instance";
constexpr const char* kLockName = "instance.lock";
// A running program that does not answer within this time is taken as busy: the later start ends.
constexpr int kActivateTimeoutMs = 4000;

struct Claim {
  GDBusConnection* connection = nullptr;
  std::string name;
  std::string interface_name;
  guint registration = 0;
  int lock_fd = -1;
  std::function<void()> activate;
};

Claim& claim() {
  static Claim state;
  return state;
}

std::string introspection(const std::string& interface_name) {
  return "<node><interface name='" + interface_name + "'><method name='Activate'/></interface></node>";
}

void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
               GDBusMethodInvocation* invocation, gpointer) {
  if (std::string_view(method) != "Activate") {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    return;
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (claim().activate) claim().activate();
}

constexpr GDBusInterfaceVTable kVtable = {on_method, nullptr, nullptr, {}};

// Bus name elements hold letters, digits, "_" and "-" and do not start with a digit.
std::string bus_element(std::string_view text) {
  std::string out;
  for (char c : text) out += (g_ascii_isalnum(c) || c == '_' || c == '-') ? c : '_';
  if (out.empty() || g_ascii_isdigit(out[0])) out.insert(out.begin(), '_');
  return out;
}

bool take_lock(const std::filesystem::path& data_folder) {
  std::error_code error;
  std::filesystem::create_directories(data_folder, error);
  std::filesystem::path file = data_folder / kLockName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A folder we cannot write leaves the lock to nobody; start-up reports that folder's error.
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  claim().lock_fd = fd;
  return true;
}

void drop_lock() {
  if (claim().lock_fd >= 0) ::close(claim().lock_fd);
  claim().lock_fd = -1;
}

void drop_object() {
  Claim& state = claim();
  if (state.registration) g_dbus_connection_unregister_object(state.connection, state.registration);
  state.registration = 0;
}

enum class HandOver { answered, gone, busy };

// Asks the owner of the name to come forward. "gone": the owner ended after the name was refused
// (the bus had not yet seen it end), so the name is free now.
HandOver hand_over(GDBusConnection* connection, const std::string& name, const std::string& interface_name) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, name.c_str(), kObjectPath, interface_name.c_str(), "Activate",
                                                nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs,
                                                nullptr, &error);
  if (reply) g_variant_unref(reply);
  if (!error) return HandOver::answered;
  // No owner, or one that left the bus without answering (not a time-out: that is a busy owner).
  bool gone = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY);
  if (!gone) std::fprintf(stderr, "The running program did not answer: %s\n", error->message);
  g_error_free(error);
  return gone ? HandOver::gone : HandOver::busy;
}

}  // namespace

std::string instance_bus_name(const std::string& identifier, const std::filesystem::path& data_folder) {
  std::string name;
  std::string_view rest = identifier;
  while (!rest.empty()) {
    auto dot = rest.find('.');
    std::string_view element = rest.substr(0, dot);
    if (!element.empty()) name += bus_element(element) + ".";
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  }
  std::string folder = data_folder.lexically_normal().string();
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), static_cast<gssize>(folder.size()));
  name += "instance_" + std::string(digest, 32);
  g_free(digest);
  return name;
}

InstanceClaim claim_instance(const std::string& identifier, const std::filesystem::path& data_folder,
                             std::function<void()> activate) {
  Claim& state = claim();
  state.activate = std::move(activate);
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    if (error) g_error_free(error);
    return take_lock(data_folder) ? InstanceClaim::first : InstanceClaim::taken;
  }
  // A bus that goes away must not end the program before its data are saved.
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  state.connection = connection;
  state.name = instance_bus_name(identifier, data_folder);
  state.interface_name = state.name.substr(0, state.name.rfind('.')) + ".Instance";

  // The object is there before the name, so a later start never finds the name without it.
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection(state.interface_name).c_str(), nullptr);
  state.registration =
      node ? g_dbus_connection_register_object(connection, kObjectPath, node->interfaces[0], &kVtable, nullptr, nullptr, nullptr)
           : 0;
  if (node) g_dbus_node_info_unref(node);

  // A second asking only after the owner was found gone: the bus frees a name when it sees its
  // owner's connection close, which can come after the owner's process has ended.
  for (int attempt = 0;; ++attempt) {
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", state.name.c_str(), 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, &error);
    if (!reply) {
      // The bus refuses the name: only the lock can keep the folder to one process.
      if (error) g_error_free(error);
      drop_object();
      return take_lock(data_folder) ? InstanceClaim::first : InstanceClaim::taken;
    }
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    if (answer == 1 /* PRIMARY_OWNER */) {
      if (take_lock(data_folder)) return InstanceClaim::first;
      // Another session's program runs on this folder.
      release_instance();
      return InstanceClaim::taken;
    }
    if (hand_over(connection, state.name, state.interface_name) == HandOver::gone && attempt == 0) continue;
    drop_object();
    return InstanceClaim::handed_over;
  }
}

void release_instance() {
  Claim& state = claim();
  drop_object();
  if (state.connection && !state.name.empty()) {
    GVariant* reply = g_dbus_connection_call_sync(
        state.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", state.name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  state.name.clear();
  drop_lock();
}

}  // namespace varek::framework
