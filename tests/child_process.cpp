// SPDX-License-Identifier: BSD-2-Clause
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Bounds the whole exchange in run_garble, not each wait within it.
constexpr auto run_deadline = std::chrono::seconds(60);

// Setting the descriptor to -1 makes a second call harmless and takes it out of the poll loop,
// which tests for negative values.
void close_if_open(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The test's own environment, less the variables that additions set, then the additions.
std::vector<std::string> environment_with(const std::vector<std::string>& additions)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view existing = *entry;
        // The name keeps its '=', so that an addition of "PATH=/x" replaces "PATH=/usr/bin" but
        // leaves "PATHEXT=y" alone.
        const auto name = existing.substr(0, existing.find('=') + 1);
        bool replaced = false;
        for (const auto& addition : additions)
            replaced = replaced || std::string_view(addition).starts_with(name);
        if (!replaced)
            merged.emplace_back(existing);
    }
    merged.insert(merged.end(), additions.begin(), additions.end());
    return merged;
}

// The pointers lead into the strings themselves, which must outlive them and stay unchanged until
// the spawn. The null at the end is what exec takes for the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A file for one of garble's descriptors, opened by the test; -1 and a
// failure where it cannot be. A terminal's device does not become the
// test's controlling terminal.
int open_for_child(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        ADD_FAILURE() << path << ": " << std::strerror(errno);
    return fd;
}

} // namespace

pipe_ends make_pipe()
{
    int ends[2];
    // Close-on-exec keeps the test's ends out of the child; dup2 in the
    // file actions clears the flag on the copies the child is meant to have.
    if (pipe2(ends, O_CLOEXEC) != 0)
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return {ends[0], ends[1]};
}

// Starts command, which must not be empty, with the three descriptors as its standard streams; a
// negative one leaves that stream closed. The caller still owns its descriptors and closes them
// itself.
pid_t spawn(const std::vector<std::string>& command, const standard_descriptors& descriptors,
            const child_setup& setup)
{
    // The test writes into pipes whose reader may be gone; it must see EPIPE,
    // not die. The child gets the disposition the test asks for.
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::pair<int, int> joined[] = {{descriptors.input, STDIN_FILENO},
                                          {descriptors.output, STDOUT_FILENO},
                                          {descriptors.errors, STDERR_FILENO}};
    // One descriptor may serve two streams: with output and errors both 7, the child gets 7 copied
    // to 1 and to 2.
    for (const auto& [own, standard] : joined) {
        if (own < 0)
            posix_spawn_file_actions_addclose(&actions, standard);
        else if (own != standard)
            posix_spawn_file_actions_adddup2(&actions, own, standard);
    }

    // A copy, as posix_spawnp takes pointers to non-const characters.
    auto argument_strings = command;
    const std::string& program = argument_strings.front();
    auto environment_strings = environment_with(setup.environment);
    auto argv = pointers_to(argument_strings);
    auto envp = pointers_to(environment_strings);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is still empty here, so the child starts with no signal blocked. The same variable
    // then becomes the list of signals to reset.
    posix_spawnattr_setsigmask(&attributes, &signals);
    // An ignored signal stays ignored across exec, so without this the child would inherit the
    // SIG_IGN set above.
    if (!setup.sigpipe_ignored)
        sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags the mask and the defaults set above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int error =
        posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number rather than setting errno.
    if (error != 0)
        ADD_FAILURE() << "posix_spawnp " << program << ": " << std::strerror(error);
    return child;
}

// The command is run_under, garble's path, then the arguments, so that a prefix such as the one
// with_stream_setup builds starts garble itself.
pid_t spawn_garble(const standard_descriptors& descriptors, const child_setup& setup)
{
    std::vector<std::string> command = setup.run_under;
    command.emplace_back(GARBLE_PATH);
    command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());
    return spawn(command, descriptors, setup);
}

// Fills in either exit_status or signal, whichever way the child ended, and leaves the other as it
// was.
void wait_for(pid_t child, child_result& result)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
}

// Feeds input and collects both outputs in one poll loop: if it sent everything before reading,
// garble could block on a full output pipe while the test blocked on a full input pipe.
child_result run_garble(std::string_view input, const child_setup& setup)
{
    standard_descriptors descriptors;
    int input_file = -1;
    pipe_ends input_pipe;
    if (setup.input_closed)
        descriptors.input = -1;
    else if (!setup.input_path.empty())
        descriptors.input = input_file = open_for_child(setup.input_path, O_RDONLY);
    else {
        input_pipe = make_pipe();
        descriptors.input = input_pipe.read;
    }

    int output_file = -1;
    pipe_ends output_pipe;
    if (setup.output_closed)
        descriptors.output = -1;
    else if (!setup.output_path.empty())
        descriptors.output = output_file =
            open_for_child(setup.output_path, O_WRONLY | O_CREAT | O_TRUNC);
    else {
        output_pipe = make_pipe();
        // The flag belongs to the open pipe, not to the descriptor, so garble's copy has it too,
        // and a write to the full pipe fails with EAGAIN instead of waiting.
        if (setup.output_full_fails)
            fcntl(output_pipe.write, F_SETFL, O_NONBLOCK);
        descriptors.output = output_pipe.write;
    }

    pipe_ends error_pipe;
    // Messages then land in result.output among the text, and result.errors stays empty.
    if (setup.errors_to_output)
        descriptors.errors = descriptors.output;
    else {
        error_pipe = make_pipe();
        descriptors.errors = error_pipe.write;
    }

    const pid_t child = spawn_garble(descriptors, setup);
    // The child has its own copies. While the test held a write end, reading that pipe would never
    // reach its end; while it held the input's read end, a write could not fail with EPIPE.
    close_if_open(input_file);
    close_if_open(output_file);
    close_if_open(input_pipe.read);
    close_if_open(output_pipe.write);
    close_if_open(error_pipe.write);
    // Piped input is sent only further down, so the reader is gone before garble can read its
    // first byte.
    if (setup.output_reader_gone)
        close_if_open(output_pipe.read);
    // A blocking write larger than the room in the pipe would wait for garble to read it all, with
    // nobody draining the output meanwhile.
    if (input_pipe.write >= 0)
        fcntl(input_pipe.write, F_SETFL, O_NONBLOCK);
    // Read at the end, after everything else.
    int held_output = -1;
    // Takes the read end out of the loop but keeps it open, so the pipe fills up and is not
    // broken.
    if (setup.output_full_fails)
        std::swap(held_output, output_pipe.read);

    child_result result;
    std::size_t written = 0;
    if (input.empty())
        close_if_open(input_pipe.write);
    const auto deadline = std::chrono::steady_clock::now() + run_deadline;
    while (input_pipe.write >= 0 || output_pipe.read >= 0 || error_pipe.read >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "garble did not end within " << run_deadline.count() << " s";
            // Killed so that the wait below returns; the result then shows SIGKILL.
            kill(child, SIGKILL);
            break;
        }
        // poll skips negative descriptors and clears their revents, so closed ends keep their
        // places and the indices stay fixed.
        pollfd watched[] = {{input_pipe.write, POLLOUT, 0},
                            {output_pipe.read, POLLIN, 0},
                            {error_pipe.read, POLLIN, 0}};
        if (poll(watched, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        // Errors count as well as room: once the reader is gone, the write fails with EPIPE and
        // the end is closed.
        if (watched[0].revents != 0) {
            const ssize_t count =
                write(input_pipe.write, input.data() + written, input.size() - written);
            // A write may take only part: of 100000 bytes, 65536 may go now, and the next round
            // offers the other 34464.
            if (count > 0)
                written += static_cast<std::size_t>(count);
            // The child may stop reading early; the rest of the input is moot.
            if (written == input.size() || (count < 0 && errno != EAGAIN && errno != EINTR))
                close_if_open(input_pipe.write);
        }
        // References, so that closing an end here also updates the pipe that the loop's condition
        // looks at.
        std::pair<int&, std::string&> readers[] = {{output_pipe.read, result.output},
                                                   {error_pipe.read, result.errors}};
        for (std::size_t i = 0; i < 2; ++i) {
            if (watched[i + 1].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t count = read(readers[i].first, buffer, sizeof buffer);
            // A hang-up is reported as an event too, and its read returns 0, which closes the end.
            if (count > 0)
                readers[i].second.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                close_if_open(readers[i].first);
        }
    }
    // These matter after a break; when the loop ends by itself, all three are closed already.
    close_if_open(input_pipe.write);
    close_if_open(output_pipe.read);
    close_if_open(error_pipe.read);
    wait_for(child, result);
    // garble has ended and the test's write end is closed, so this reads what the full pipe held
    // and then meets its end.
    if (held_output >= 0) {
        char buffer[65536];
        for (ssize_t count; (count = read(held_output, buffer, sizeof buffer)) > 0;)
            result.output.append(buffer, static_cast<std::size_t>(count));
        close(held_output);
    }
    return result;
}

// Where a program of this name is on PATH.
bool on_path(std::string_view program)
{
    const char* path = std::getenv("PATH");
    for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
        // For "/usr/bin:/bin" the colon is at 8, which gives "/usr/bin" and leaves "/bin"; with no
        // colon left, the whole rest is the last directory.
        const auto colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        if (access((directory + "/" + std::string(program)).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

// Empty where stdbuf can be used, otherwise the reason to skip. The build's verdict comes before
// the search of PATH.
std::string stdbuf_missing()
{
    // A cross build knows where the target's stdbuf library is, or why
    // there is none.
    if (*STDBUF_MISSING != '\0')
        return skip_because(STDBUF_MISSING_KIND, STDBUF_MISSING);
    if (!on_path("stdbuf"))
        return skip_because(skip_kind::tool,
                            "no stdbuf here to set garble's buffering (apt-get install coreutils)");
    return {};
}

// A prefix for run_under. env sets LD_PRELOAD for the program it starts, so the library is not
// loaded into env itself; the settings stand before that program's name, where env reads its
// assignments.
std::vector<std::string> with_stream_setup(const std::vector<std::string>& settings)
{
    std::vector<std::string> command = {"env", "LD_PRELOAD=" STREAM_SETUP_PATH};
    command.insert(command.end(), settings.begin(), settings.end());
    return command;
}

// Empty where with_stream_setup can work, as with stdbuf_missing.
std::string stream_setup_missing()
{
    if (GARBLE_LINKED_STATICALLY)
        return skip_because(skip_kind::c_library,
                            "garble is linked statically, so no library can be preloaded into it");
    return {};
}
