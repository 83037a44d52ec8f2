/*
 * Puts the file's path in front of the error text and keeps it in file_.
 */
#include "engine/PreferenceStore.h"

namespace engine {

PreferenceStoreError::PreferenceStoreError(const std::filesystem::path& file,
                                           const std::string& what)
    : std::runtime_error("preference store " + file.string() + ": " + what), file_(file) {}

}  // namespace engine
