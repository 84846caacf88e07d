#include "setup_file/setup_file.h"

namespace doralu {

void BuildSetupFileNotice(Game&) {}
void LoadOrCreateSetupFile(Game&) {}
void SaveSetupFile(Game&) {}

}  // namespace doralu
