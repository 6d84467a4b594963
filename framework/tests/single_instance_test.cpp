// The bus name of a data folder: a valid well-known name, the same for one folder however it is
// written, another for another folder, and made valid from any identifier.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "single_instance.h"

namespace varek::framework {
namespace {

TEST(InstanceBusName, OnePerDataFolder) {
  std::string name = instance_bus_name("org.varek.reader", "/home/a/.local/share/org.varek.reader");
  EXPECT_TRUE(name.starts_with("org.varek.reader.instance_")) << name;
  EXPECT_EQ(name, instance_bus_name("org.varek.reader", "/home/a/.local/share/./org.varek.reader"));
  EXPECT_NE(name, instance_bus_name("org.varek.reader", "/srv/tests/org.varek.reader"));
  struct Case {
    const char* name;
    const char* identifier;
  };
  const Case cases[] = {
      {"the usual identifier", "org.varek.reader"},
      {"an element starting with a digit", "org.2varek.reader"},
      {"characters a bus name cannot hold", "org.varek reader+beta"},
      {"empty elements", "org..varek."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string made = instance_bus_name(c.identifier, "/data/org.varek.reader");
    EXPECT_TRUE(g_dbus_is_name(made.c_str()) && !g_dbus_is_unique_name(made.c_str())) << made;
  }
}

}  // namespace
}  // namespace varek::framework
