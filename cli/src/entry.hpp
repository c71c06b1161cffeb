#pragma once

namespace velmora {

// The process entry: parses, dispatches, prints a failure and picks the exit status.
int main(int argc, char** argv);

}  // namespace velmora
