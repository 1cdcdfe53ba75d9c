#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/directory_reader.h"

namespace yarrowin::ui {

/// The available models of the main window (ListModels of the installation the program lies
/// in), listed on a thread of its own from the moment this is made, while the window toolkit
/// starts, so that the window's first show finds them ready. Over thousands of model folders
/// the listing takes milliseconds.
class ModelsAhead {
 public:
  /// Starts listing the models of the installation of the program at `program_path`, read
  /// through `reader`, which must outlive this and take calls from another thread; lists them
  /// here where the system gives no thread.
  ModelsAhead(const std::string& program_path, const DirectoryReader& reader);
  /// Waits for the listing to end.
  ~ModelsAhead();
  ModelsAhead(const ModelsAhead&) = delete;
  ModelsAhead& operator=(const ModelsAhead&) = delete;

  /// The models as ListModels gives them, once the listing has ended; throws what it threw.
  /// Only the first call gets them.
  std::vector<std::string> Take();

 private:
  std::mutex mutex_;
  std::condition_variable listed_;
  bool done_ = false;  // the three below are the listing's, read under the lock once it is done
  std::vector<std::string> models_;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace yarrowin::ui
