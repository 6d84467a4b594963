// The resource table and the resources plugin ("close").
#include "resources.h"

#include "varek/framework/command_args.h"

namespace varek::framework {

// Ids start at 1 and count up without reusing closed ones, so an id the page kept too long finds
// nothing instead of a newer object, as long as the counter has not wrapped.
std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::uint32_t rid = next_++;
  resources_[rid] = std::move(resource);
  return rid;
}

// The caller shares ownership, so the object stays alive while in use even if its id is closed
// meanwhile.
std::shared_ptr<Resource> ResourceTable::get(std::uint32_t rid) const {
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second;
}

bool ResourceTable::close(std::uint32_t rid) {
  auto it = resources_.find(rid);
  if (it == resources_.end()) return false;
  // Taken out of the map before its close() runs, so code reached from there already finds the id
  // gone and a repeated close returns false.
  auto resource = std::move(it->second);
  resources_.erase(it);
  resource->close();
  return true;
}

ResourceTable& resource_table() {
  static ResourceTable table;
  return table;
}

Result<std::uint32_t> resource_id_argument(const Invocation& call, const std::string& command) {
  auto it = call.args.find("rid");
  std::string prefix = "invalid args `rid` for command `" + command + "`: ";
  if (it == call.args.end()) return make_error(prefix + "command " + command + " missing required key rid");
  // The type is checked before the value is read. 4294967295 is accepted, while 4294967296, -1 and
  // 1.5 are rejected.
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu) {
    return make_error(prefix + "invalid type: " + describe_json_value(*it) + ", expected u32");
  }
  return static_cast<std::uint32_t>(it->get<std::uint64_t>());
}

namespace {

class ResourcesPlugin : public Plugin {
public:
  std::string name() const override { return "resources"; }
  bool handle(const AppHandle&, const std::string&, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    if (command != "close") return false;
    auto rid = resource_id_argument(call, command);
    if (!rid) return responder->reject(rid.error_text()), true;
    if (!resource_table().close(*rid)) return responder->reject("resource id " + std::to_string(*rid) + " is invalid"), true;
    responder->resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> resources_plugin() { return std::make_unique<ResourcesPlugin>(); }

}  // namespace varek::framework
