// The files of a desktop drop handed to the copy engine's list transfer.
#include "dragdrop/wpsfiles.h"

#include "core/state.h"
#include "dragdrop/dropservices.h"
#include "files/listing.h"

void AddDroppedFile(DroppedFiles& files, const std::string& container, const std::string& source)
{
    std::string name(TrimBlanks(source));
    std::string folder(TrimBlanks(container));
    if (name.empty() || folder.empty())
        return;
    if (folder.size() <= 2) {
        files.entries.push_back(folder + name);
        return;
    }
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    const std::size_t lead = name.find_first_not_of('\\');
    if (lead == std::string::npos)
        return;
    files.entries.push_back(folder + "\\" + name.substr(lead));
}

void StartDroppedFilesTransfer(const DroppedFiles& files)
{
    AppState& app = App();
    const DropServices& services = DropServicesInUse();
    if (services.startListTransfer == nullptr || files.entries.empty())
        return;
    std::string text;
    for (const std::string& entry : files.entries) {
        if (!text.empty())
            text += '\n';
        text += entry;
    }
    app.copyChoice = files.copy;
    services.startListTransfer(text, files.notifyWindow, 0);
}
