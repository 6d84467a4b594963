// The command layer: matches the name exactly, takes each argument in the contract's order (state
// first where a command takes it), runs the body and answers its result or error text.
#include "varek/host/command_handler.h"

#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "varek/framework/command_args.h"
#include "varek/framework/json_text.h"
#include "varek/host/backup_commands.h"
#include "varek/host/backup_scan.h"
#include "varek/host/book_cache.h"
#include "varek/host/commands.h"
#include "varek/host/list_parts.h"
#include "varek/host/list_read_ahead.h"

namespace varek::host {
namespace {

using framework::CommandArgs;
using framework::Responder;
using nlohmann::json;

// Answers a body's result; a failure is its error text, unchanged, with its code when it has one.
template <class T, class ToJson>
void answer(Responder& responder, Result<T> result, ToJson to_json) {
  if (!result) return responder.reject_error(result.error());
  responder.resolve(to_json(*result));
}

void answer_void(Responder& responder, Result<void> result) {
  if (!result) return responder.reject_error(result.error());
  responder.resolve(nullptr);
}

#define TAKE(var, expr)                                    \
  auto var = (expr);                                       \
  if (!var) return responder.reject_error(var.error())

using Body = std::function<void(const framework::AppHandle&, const CommandArgs&, Responder&)>;

Result<std::shared_ptr<DbState>> db_state(const framework::AppHandle& app, const CommandArgs& args) {
  auto db = app.state<DbState>();
  if (!db) return args.state_not_managed("db");
  return db;
}

// A write makes the list read ahead at start stale.
void mark_list_stale(const framework::AppHandle& app) {
  if (auto ahead = app.state<ListReadAhead>()) ahead->stale();
}

const std::map<std::string, Body, std::less<>>& commands() {
  static const std::map<std::string, Body, std::less<>> table = {
      {"store_get",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(db, db_state(app, args));
         TAKE(collection, args.text("collection"));
         TAKE(id, args.text("id"));
         answer(responder, store_get(**db, *collection, *id),
                [](const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); });
       }},
      {"store_put",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(db, db_state(app, args));
         TAKE(collection, args.text("collection"));
         TAKE(id, args.text("id"));
         TAKE(value, args.text("value"));
         mark_list_stale(app);
         answer_void(responder, store_put(**db, *collection, *id, *value));
       }},
      {"store_delete",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(db, db_state(app, args));
         TAKE(collection, args.text("collection"));
         TAKE(id, args.text("id"));
         mark_list_stale(app);
         answer_void(responder, store_delete(**db, *collection, *id));
       }},
      {"file_put",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         TAKE(data, args.bytes("data"));
         TAKE(format, args.optional_text("format"));
         answer_void(responder, file_put(app, *id, *data, *format));
       }},
      {"file_get",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         auto data = file_get(app, *id);
         if (!data) return responder.reject_error(data.error());
         responder.resolve_bytes(std::move(*data));
       }},
      {"file_delete",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         answer_void(responder, file_delete(app, *id));
       }},
      // A converted book's pages beside its file; none kept answers no bytes.
      {"book_cache_put",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         TAKE(data, args.bytes("data"));
         answer_void(responder, book_cache_put(app, *id, *data));
       }},
      {"book_cache_get",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         auto data = book_cache_get(app, *id);
         if (!data) return responder.reject_error(data.error());
         responder.resolve_bytes(std::move(*data));
       }},
      {"export_file",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(path, args.text("path"));
         TAKE(data, args.bytes("data"));
         answer_void(responder, export_file(app.save_grants(), *path, *data));
       }},
      {"clipboard_image",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         auto clipboard = app.template state<ClipboardState>();
         if (!clipboard) return responder.reject(args.state_not_managed("clipboard").message);
         TAKE(data, args.bytes("data"));
         answer_void(responder, clipboard_image(*clipboard, *data));
       }},
      {"updater_configured",
       [](const auto& app, const CommandArgs&, Responder& responder) {
         responder.resolve(updater_configured(app.plugin_settings()));
       }},
      {"open_orvel_website",
       [](const auto&, const CommandArgs&, Responder& responder) { answer_void(responder, open_orvel_website()); }},
      // The backup's own commands, beside the twelve.
      {"export_backup",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(path, args.text("path"));
         TAKE(head, args.text("head"));
         TAKE(books, args.text_list("books"));
         TAKE(tail, args.text("tail"));
         answer_void(responder, export_backup(app, app.save_grants(), *path, *head, *books, *tail));
       }},
      {"file_put_piece",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         TAKE(offset, args.count("offset"));
         TAKE(data, args.bytes("data"));
         answer_void(responder, file_put_piece(app, *id, *offset, *data));
       }},
      {"file_put_base64_piece",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         TAKE(offset, args.count("offset"));
         TAKE(text, args.bytes("text"));
         answer_void(responder, file_put_base64_piece(app, *id, *offset, *text));
       }},
      {"file_put_finish",
       [](const auto& app, const CommandArgs& args, Responder& responder) {
         TAKE(id, args.text("id"));
         TAKE(size, args.count("size"));
         TAKE(format, args.optional_text("format"));
         answer_void(responder, file_put_finish(app, *id, *size, *format));
       }},
  };
  return table;
}

constexpr std::uint64_t kMostListParts = 64;

// Commands answered once another process has answered them; the window goes on meanwhile.
using LaterBody = std::function<void(const framework::AppHandle&, const CommandArgs&, std::shared_ptr<Responder>)>;

const std::map<std::string, LaterBody, std::less<>>& later_commands() {
  static const std::map<std::string, LaterBody, std::less<>> table = {
      {"store_list",
       [](const auto& app, const CommandArgs& args, std::shared_ptr<Responder> later) {
         Responder& responder = *later;
         TAKE(db, db_state(app, args));
         TAKE(collection, args.text("collection"));
         TAKE(covers, args.optional_text("covers"));
         TAKE(form, args.optional_text("records"));
         // The page shows covers by address; only the backup asks for the pictures themselves.
         auto kind = covers && *covers == "stored" ? ListCovers::stored : ListCovers::references;
         // The page takes the records as values in one array; other callers get their texts.
         bool values = form && *form == "values";
         // Reading thousands of books (the covers inside them included) takes a tenth of a second:
         // on a thread of its own, so that the window thread draws the first frame meanwhile.
         // The page's first request for the books finds them read ahead at start.
         bool first_form = *collection == "books" && kind == ListCovers::references && values;
         auto ahead = first_form ? app.template state<ListReadAhead>() : nullptr;
         // A long list may be asked for in parts of one listing, each answered as soon as it is made.
         TAKE(listing, args.optional_text("listing"));
         std::shared_ptr<ListParts> parts_of;
         std::size_t part = 0, parts = 1;
         if (*listing) {
           TAKE(part_arg, args.count("part"));
           TAKE(parts_arg, args.count("parts"));
           if (listing->value().empty() || listing->value().size() > 64) {
             return responder.reject("invalid args `listing` for command `store_list`: expected a name of 1 to 64 letters");
           }
           if (*parts_arg < 1 || *parts_arg > kMostListParts || *part_arg >= *parts_arg) {
             return responder.reject("invalid args `part` for command `store_list`: expected a part below `parts`, of 1 to 64");
           }
           parts_of = app.template state<ListParts>();
           if (!parts_of) return responder.reject(args.state_not_managed("listParts").message);
           part = *part_arg;
           parts = *parts_arg;
         }
         std::thread([app, db = *db, collection = *collection, kind, values, ahead, parts_of, name = listing->value_or(""),
                      part, parts, later = std::move(later)]() mutable {
           auto read = [&]() -> Result<std::vector<std::string>> {
             if (auto texts = ahead ? ahead->take() : std::nullopt) return std::move(*texts);
             return store_list(*db, collection, kind);
           };
           auto texts = parts_of ? parts_of->take(name, part, parts, read) : read();
           Result<std::string> text = texts ? Result<std::string>(values ? framework::json_value_array(*texts) : framework::json_string_array(*texts))
                                            : Result<std::string>(texts.error());
           // Moved, not copied, on the window thread: a copy of 10,000 books' text took 20 ms there.
           app.post_to_window_thread([later = std::move(later), text = std::move(text)]() mutable {
             if (!text) return later->reject(text.error_text());
             later->resolve_json_text(std::move(*text));
           });
         }).detach();
       }},
      {"show_rtl_notification",
       [](const auto& app, const CommandArgs& args, std::shared_ptr<Responder> later) {
         Responder& responder = *later;
         TAKE(title, args.text("title"));
         TAKE(body, args.text("body"));
         TAKE(tag, args.optional_text("tag"));
         show_rtl_notification(app, *title, *body, *tag, [later](Result<bool> shown) {
           answer(*later, std::move(shown), [](bool value) { return json(value); });
         });
       }},
  };
  return table;
}

// Commands whose work takes a second or more on a large library: the arguments are taken on the
// window thread, the work runs on a thread of its own, and its answer is posted back to the window
// thread, so the window keeps drawing meanwhile. The work touches files only.
using Work = std::function<Result<json>()>;
using WorkBody = std::function<Result<Work>(const framework::AppHandle&, const CommandArgs&)>;

#define TAKE_FOR_WORK(var, expr) \
  auto var = (expr);             \
  if (!var) return var.error()

const std::map<std::string, WorkBody, std::less<>>& work_commands() {
  static const std::map<std::string, WorkBody, std::less<>> table = {
      {"scan_backup",
       [](const auto& app, const CommandArgs& args) -> Result<Work> {
         TAKE_FOR_WORK(path, args.text("path"));
         TAKE_FOR_WORK(marker, args.text("marker"));
         return Work([app, path = *path, marker = *marker] { return scan_backup(app.open_grants(), path, marker); });
       }},
      {"restore_backup_book",
       [](const auto& app, const CommandArgs& args) -> Result<Work> {
         TAKE_FOR_WORK(path, args.text("path"));
         TAKE_FOR_WORK(id, args.text("id"));
         TAKE_FOR_WORK(start, args.count("start"));
         TAKE_FOR_WORK(end, args.count("end"));
         TAKE_FOR_WORK(format, args.optional_text("format"));
         return Work([app, path = *path, id = *id, start = *start, end = *end, format = *format]() -> Result<json> {
           auto restored = restore_backup_book(app, app.open_grants(), path, id, start, end, format);
           if (!restored) return restored.error();
           return json(nullptr);
         });
       }},
  };
  return table;
}

void run_off_window_thread(const framework::AppHandle& app, Work work, std::shared_ptr<Responder> responder) {
  // The responder moves on with the answer, so that it is released on the window thread.
  std::thread([app, work = std::move(work), responder = std::move(responder)]() mutable {
    auto result = work();
    app.post_to_window_thread([responder = std::move(responder), result = std::move(result)] {
      answer(*responder, result, [](const json& value) { return value; });
    });
  }).detach();
}

}  // namespace

bool handle_command(const framework::AppHandle& app, const framework::Invocation& call,
                    std::shared_ptr<Responder> responder) {
  CommandArgs args(call);
  if (auto later = later_commands().find(call.name); later != later_commands().end()) {
    later->second(app, args, std::move(responder));
    return true;
  }
  if (auto work = work_commands().find(call.name); work != work_commands().end()) {
    auto taken = work->second(app, args);
    if (!taken) {
      responder->reject_error(taken.error());
    } else {
      run_off_window_thread(app, std::move(*taken), std::move(responder));
    }
    return true;
  }
  const auto& table = commands();
  auto it = table.find(call.name);
  if (it == table.end()) return false;
  it->second(app, args, *responder);
  return true;
}

}  // namespace varek::host
