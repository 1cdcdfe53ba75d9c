#include "ui/logic/models_ahead.h"

#include <utility>

#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "platform/side_thread.h"

namespace yarrowin::ui {

ModelsAhead::ModelsAhead(const std::string& program_path, const DirectoryReader& reader) {
  const auto list = [this, program_path, &reader] {
    std::vector<std::string> models;
    std::exception_ptr error;
    try {
      models = ListModels(DeriveInstallPaths(program_path), reader);
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    models_ = std::move(models);
    error_ = std::move(error);
    done_ = true;
    listed_.notify_all();
  };
  // The thread starts last, when every member it sets exists. Only a saving: where the
  // system gives none, the models are listed here.
  thread_ = platform::StartSideThread(list);
  if (!thread_.joinable()) list();
}

ModelsAhead::~ModelsAhead() {
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> ModelsAhead::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  listed_.wait(lock, [this] { return done_; });
  if (error_) {
    std::exception_ptr error = std::exchange(error_, nullptr);
    std::rethrow_exception(error);
  }
  return std::move(models_);
}

}  // namespace yarrowin::ui
