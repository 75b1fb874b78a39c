#pragma once
// Whether the internet can be reached, asked before a help page on the web is opened.

class NetworkInterfaces {
public:
    // True when some network interface other than loopback is up and has a default gateway:
    // the machine has a route beyond its own network. Sends no traffic, so it cannot prove that
    // a given web server answers; it tells "offline" (cable out, Wi-Fi off) apart from "online".
    static bool CanUserAccessInternet();
};
