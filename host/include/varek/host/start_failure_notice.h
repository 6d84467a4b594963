// The start-up failure dialog's texts in Uyghur, Turkish and English: which file, what is wrong and
// what the user can do.
#pragma once

#include <optional>
#include <string>

#include "varek/framework/failure_notice.h"
#include "varek/host/start_failure.h"

namespace varek::host {

// The notice in the language ("ug", "tr", "en"); English for any other.
framework::FailureNotice start_failure_notice(const StartFailure& failure, const std::string& language);

// The interface language stored in the failure's app.db, when that file is ours and may be read;
// otherwise English.
std::string notice_language(const StartFailure& failure);

}  // namespace varek::host
