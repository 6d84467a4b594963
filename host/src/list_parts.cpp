// One read shared by the parts of a listing, each handed its slice.
#include "varek/host/list_parts.h"

#include <algorithm>
#include <utility>

namespace varek::host {

// Lets several calls with one listing name share a single read. The first call runs it while the
// others wait on ended_, and each then gets a copy of its own slice, or the same error if the read
// failed. The mutex guards the open listings and their contents, but is released during the read.
Result<ListParts::Texts> ListParts::take(const std::string& name, std::size_t part, std::size_t parts,
                                         const Read& read) {
  std::unique_lock hold(mutex_);
  std::shared_ptr<Listing> listing;
  if (auto found = open_.find(name); found != open_.end()) {
    listing = found->second;
    ended_.wait(hold, [&] { return listing->done; });
  } else {
    if (open_.size() >= kOpenListings) {
      open_.erase(std::min_element(open_.begin(), open_.end(),
                                   [](const auto& a, const auto& b) { return a.second->opened < b.second->opened; }));
    }
    listing = std::make_shared<Listing>();
    listing->opened = ++opened_;
    // Entered before the lock is released, so that a second part arriving during the read finds
    // the listing and waits.
    open_.emplace(name, listing);
    hold.unlock();
    auto texts = read();
    hold.lock();
    listing->texts = std::move(texts);
    listing->done = true;
    ended_.notify_all();
  }
  listing->taken.resize(std::max(listing->taken.size(), parts));
  if (part < listing->taken.size()) listing->taken[part] = true;
  if (std::count(listing->taken.begin(), listing->taken.end(), true) >= static_cast<std::ptrdiff_t>(parts)) {
    // The name may by now be gone or belong to a newer listing, which must stay.
    if (auto still = open_.find(name); still != open_.end() && still->second == listing) open_.erase(still);
  }
  if (!listing->texts) return listing->texts.error();
  const Texts& all = *listing->texts;
  // Neighbouring parts share their bounds, so nothing is lost or repeated: 10 texts in 3 parts
  // give 0–3, 3–6 and 6–10.
  std::size_t from = all.size() * part / parts, to = all.size() * (part + 1) / parts;
  return Texts(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace varek::host
