#pragma once
// The lab's sub-commands. Each takes the arguments after its name and
// returns the process exit code (0 success, 1 a failed run, 2 bad input).

namespace astar::lab {

int RunCommand(int argc, char** argv);       // run --frames N
int DemoCommand(int argc, char** argv);      // demo: a short scripted walk
int SelftestCommand(int argc, char** argv);  // selftest [NAME...]
int MapCommand(int argc, char** argv);       // map N
int PlanCommand(int argc, char** argv);      // plan --map N --from R,C --to R,C ...
int ScenCommand(int argc, char** argv);      // scen MAPFILE SCENFILE ...
int CompareCommand(int argc, char** argv);   // compare MAPFILE SCENFILE ...
int GenerateCommand(int argc, char** argv);  // generate STYLE SIZE MAPFILE SCENFILE
int CrowdCommand(int argc, char** argv);     // crowd MAPFILE --heroes N ...

}  // namespace astar::lab
