#pragma once
// A page with a configuration file (module, chip or channel): "Загрузить"
// reads a file into a work image and loads it, then shows the shortened path
// and tells the tree window to refresh the pages below; "Сохранить" saves the
// stored configuration into a work image and writes it to a file.

#include <string>

#include "mezzlib/ConfigFileTypes.h"
#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CConfigFilePage : public CVornexPage {
 public:
  enum : uint32_t { kPath = 1043, kLoad = 1074, kSave = 1075 };

 protected:
  // String ids of the four failures.
  struct FileMessages {
    uint32_t read;   // the file could not be read
    uint32_t load;   // the configuration read could not be loaded
    uint32_t save;   // the stored configuration could not be saved
    uint32_t write;  // the file could not be written
  };

  CConfigFilePage(uint32_t templateId, int32_t module, int32_t chip, int32_t channel, const ConfigFileType& type,
                  FileMessages messages);

  void OnControl(uint32_t id, int code) override;

  // The work image's steps; each returns the library's status.
  virtual int32_t ReadFile(const std::string& path) = 0;
  virtual int32_t LoadWork() = 0;
  virtual int32_t SaveWork() = 0;
  virtual int32_t WriteFile(const std::string& path) = 0;
  // After a load: what the page itself shows of the new configuration.
  virtual void AfterLoad() {}

 private:
  void Load();
  void Save();

  const ConfigFileType& m_type;
  const FileMessages m_messages;
};

}  // namespace vornex
