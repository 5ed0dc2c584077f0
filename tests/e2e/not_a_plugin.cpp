// A loadable library without X-Plane's entry points, for the test that twxpl-sim refuses it.
extern "C" int twxpl_not_a_plugin() {
    return 0;
}
