// Builds the AppContext the host hands to the framework: data compiled into the program.
#pragma once

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::config {

// The whole context in one pass; an error when a built-in text fails to parse.
Result<framework::AppContext> build_app_context(framework::PackagedAssets assets);

// The body of the context thread: builds the context from the assets that run hands in.
Result<framework::AppContext> context_thread_body(framework::PackagedAssets assets);

}  // namespace varek::config
