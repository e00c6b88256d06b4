#pragma once

#include "base/ErrorReport.h"

#include <QObject>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ReportedConnectDetail {

// Calls the slot with as many of the signal's leading arguments as it takes,
// the way connect() itself does.
template <std::size_t Count, typename Slot, typename Arguments>
void callWithLeading(Slot &slot, Arguments &arguments)
{
    constexpr bool takesCount = []<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::is_invocable_v<Slot &, std::tuple_element_t<I, Arguments>...>;
    }
    (std::make_index_sequence<Count>{});
    if constexpr (takesCount) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(slot, std::get<I>(arguments)...);
        }
        (std::make_index_sequence<Count>{});
    } else {
        static_assert(Count > 0, "the slot cannot be called with the signal's arguments");
        callWithLeading<Count - 1>(slot, arguments);
    }
}

template <typename Receiver, typename Slot> auto bindReceiver(Receiver *receiver, Slot slot)
{
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return std::bind_front(slot, receiver);
    else
        return slot;
}

} // namespace ReportedConnectDetail

// connect() for a slot that can fail: an error it throws is shown by the
// general error report (the message dialog with the error's text) before the
// slot returns, so no exception ever travels back through Qt's signal
// emission, and the program goes on. Use it for every slot that runs tools,
// touches files or opens windows.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection ConnectReported(Sender *sender, Signal signal, Receiver *receiver, Slot slot)
{
    auto call = ReportedConnectDetail::bindReceiver(receiver, slot);
    return QObject::connect(sender, signal, receiver, [call](auto &&...arguments) mutable {
        auto kept = std::forward_as_tuple(arguments...);
        ReportErrors([&] { ReportedConnectDetail::callWithLeading<sizeof...(arguments)>(call, kept); });
    });
}
