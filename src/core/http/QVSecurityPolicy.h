#pragma once

// Certificate evaluation of the agent's session: the platform's standard server-trust
// evaluation with host-name validation and no pinning. The transport verifies the chain
// and the host name whatever these flags say; they are kept for callers that read them.
struct QVSecurityPolicy {
    enum PinningMode { PinningModeNone = 0 };
    PinningMode pinningMode = PinningModeNone;
    bool allowInvalidCertificates = false;
    bool validatesDomainName = true;

    static QVSecurityPolicy defaultPolicy() { return {}; }
};
