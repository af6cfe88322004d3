/*
 * Outcomes of a flush; FeSave::onDone reports PENDING as false, like ERROR.
 */
#pragma once

namespace feather {

enum class FeSaveStatus { SUCCESS = 0, PENDING = 1, ERROR = 2 };

} // namespace feather
