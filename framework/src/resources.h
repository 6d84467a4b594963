// Objects the page holds by a resource id (an update found by the updater, for one): the table
// the plugins keep them in, and the resources plugin, whose "close" releases one. The table is
// used on the window thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "varek/framework/app.h"

namespace varek::framework {

class Resource {
public:
  virtual ~Resource() = default;
  // Called once when the page releases it (or the table forgets it).
  virtual void close() {}
};

class ResourceTable {
public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> get(std::uint32_t rid) const;
  template <class T>
  std::shared_ptr<T> get_as(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(get(rid));
  }
  // False when no resource has that id.
  bool close(std::uint32_t rid);

private:
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
};

// The one table of the process.
ResourceTable& resource_table();

// Reads the call's "rid" argument: a whole number that fits in 32 bits.
Result<std::uint32_t> resource_id_argument(const Invocation& call, const std::string& command);


}  // namespace varek::framework
