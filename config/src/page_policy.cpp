// The page policy: our own origin only, plus data and blob URLs where covers, snapshots and the
// PDF engine need them. The page never reaches the network; the host does the update traffic.
#include "varek/config/page_policy.h"

#include "varek/config/allowed_commands.h"

namespace varek::config {

const std::vector<PolicyDirective>& page_policy_directives() {
  static const std::vector<PolicyDirective> directives{
      {"default-src", {"'self'"}},
      // WebAssembly compilation for the PDF engine's decoders.
      {"script-src", {"'self'", "'wasm-unsafe-eval'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"img-src", {"'self'", "data:", "blob:"}},
      {"font-src", {"'self'"}},
      // The page's only channel to the host: the bridge on our own scheme.
      {"connect-src", {"'self'", "ipc:", app_origin}},
      {"worker-src", {"'self'", "blob:"}},
      {"object-src", {"'none'"}},
  };
  return directives;
}

std::string page_security_policy() {
  std::string text;
  for (const auto& directive : page_policy_directives()) {
    if (!text.empty()) text += "; ";
    text += directive.name;
    for (auto source : directive.sources) {
      text += ' ';
      text += source;
    }
  }
  return text;
}

}  // namespace varek::config
