// Stands in for the backup program in the backup-launch test: leaves a mark in
// the folder it was started in, then ends.
#include <fstream>

int main()
{
    std::ofstream("standin-started") << "started\n";
    return 0;
}
