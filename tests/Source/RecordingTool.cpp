// A stand-in for the privileged tool that records how it was started: every argument, argv[0]
// included, one a line; its environment as /proc shows it; and all of its standard input. The
// records go to the folder fixed when it is built, since the tool gets neither arguments nor an
// environment to learn it from.

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string records = CLIENT_TEST_RECORDS;
    std::ofstream arguments(records + "/argv");
    for (int i = 0; i < argc; ++i) {
        arguments << argv[i] << '\n';
    }
    std::ofstream(records + "/environ") << std::ifstream("/proc/self/environ").rdbuf();
    std::ofstream input(records + "/input", std::ios::binary);
    input << std::cin.rdbuf();
    return arguments && input ? 0 : 1;
}
