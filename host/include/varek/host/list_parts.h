// A list answered in parts: calls that name the same listing share one read, and each takes its own
// slice of it. The page asks for a long list so: a reply of a few megabytes reaches it much later
// than the same records in several smaller ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "varek/framework/result.h"

namespace varek::host {

class ListParts {
public:
  using Texts = std::vector<std::string>;
  using Read = std::function<Result<Texts>()>;

  // Listings open at once; past it the oldest is forgotten, and a late part of it reads afresh.
  static constexpr std::size_t kOpenListings = 8;

  // Part `part` of `parts` (from 0) of the listing `name`: its share of the texts in their order.
  // The listing's first call to come runs `read`; the others wait for it. Once each of its parts
  // has been taken the name is forgotten. `part` must be below `parts`.
  Result<Texts> take(const std::string& name, std::size_t part, std::size_t parts, const Read& read);

private:
  struct Listing {
    std::uint64_t opened = 0;
    bool done = false;
    Result<Texts> texts = Texts{};
    std::vector<bool> taken;
  };
  std::mutex mutex_;
  std::condition_variable ended_;
  std::map<std::string, std::shared_ptr<Listing>> open_;
  std::uint64_t opened_ = 0;
};

}  // namespace varek::host
