// The content build is not a library: its sources are compiled into the tests here, one
// translation unit each, as they are into the tool.
#include "../../../tools/contentbuild/Render.cpp"
