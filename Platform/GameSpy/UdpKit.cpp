// The kit's sockets and connections: our own reliable protocol over one non-blocking IPv4 UDP
// socket (docs/ReliableUdp.md). Pieces in flight wait in a list in sequence order until an
// acknowledgement names them; pieces that arrive ahead of a gap wait in a ring of the
// out-of-order cap; a connection's handle is freed only at the start of the Think after it closed,
// so callers holding it between two Thinks get answers, not freed memory.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/ReliableFrame.h"
#include "platform/GameSpy/TestHooks.h"
#include "platform/System/MonotonicClock.h"

namespace platform::gamespy {

using detail::KitAllocate;
using detail::KitDelete;
using detail::KitNew;
using detail::KitReallocate;
using detail::KitRelease;

namespace detail {
void ForgetNatSocket(int systemSocket);
}

namespace {

constexpr int32_t kMaxFilters = 8;
// Larger than the biggest IPv4 UDP payload, so a datagram is never cut short on reading.
constexpr size_t kReceiveBufferBytes = 65536;
constexpr uint32_t kBroadcast = 0xFFFFFFFFu;

// A piece of a reliable message: in flight (the whole frame after the struct) or stored ahead of
// a gap (the payload after the struct).
struct Piece {
  Piece* next = nullptr;
  uint32_t sequence = 0;
  uint32_t size = 0;  // bytes after the struct
  // The message bytes alone, without the frame header. An acknowledgement takes this amount off
  // queuedBytes; a stored piece leaves it 0.
  uint32_t payload = 0;
  bool last = false;
  // Stays fixed over resends and measures how long the peer has been silent, while sentMs and
  // rtoMs decide when the next resend is due.
  uint64_t firstSentMs = 0;
  uint64_t sentMs = 0;
  uint32_t rtoMs = 0;
  // The bytes share the struct's allocation, so releasing the piece releases them too.
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Returns null when memory runs out. A piece holds only plain values, so KitRelease without a
// destructor call is enough to end it.
Piece* NewPiece(uint32_t size) {
  void* block = KitAllocate(sizeof(Piece) + size);
  if (!block) return nullptr;
  Piece* piece = new (block) Piece();
  piece->size = size;
  return piece;
}

// Leaves the head null but knows nothing of a tail pointer; a caller that goes on using the list
// must reset its tail.
void FreePieces(Piece*& head) {
  while (head) {
    Piece* next = head->next;
    KitRelease(head);
    head = next;
  }
}

uint32_t NewSession() {
  // Seeded once per process. The session number lets Dispatch tell frames of an earlier connection
  // between the same two addresses from those of the current one.
  static std::mt19937 generator{std::random_device{}()};
  uint32_t session = 0;
  while (session == 0) session = static_cast<uint32_t>(generator());
  return session;
}

std::string Endpoint(uint32_t ip, uint16_t port) { return AddressToString(ip) + ":" + std::to_string(port); }

}  // namespace

// One peer's state. An outgoing connection starts in kConnecting, an incoming one in
// kAwaitingAccept; both may pass through kConnected and kClosing and end in kClosed. The socket
// owns the object and frees it in a later Think.
class KitConnection {
 public:
  KitSocket* socket = nullptr;
  uint32_t ip = 0;
  uint16_t port = 0;
  uint32_t session = 0;
  ConnectionState state = ConnectionState::kConnecting;
  bool incoming = false;
  ConnectionCallbacks callbacks;
  void* data = nullptr;

  // Connecting (outgoing) or awaiting acceptance (incoming).
  uint64_t startedMs = 0;
  // 0 means that connecting has no time limit.
  int32_t timeoutMs = 0;
  uint64_t nextConnectMs = 0;
  uint32_t connectRtoMs = 0;

  // Sending: pieces not yet in flight, then those in flight (both in sequence order).
  uint32_t nextSequence = 1;
  Piece* waitingHead = nullptr;
  Piece* waitingTail = nullptr;
  Piece* flightHead = nullptr;
  Piece* flightTail = nullptr;
  // The length of the flight list, which Pump keeps within the send window.
  int32_t inFlight = 0;
  // Message bytes in the waiting and flight lists together. Wire checks it against the socket's
  // cap, and acknowledgements bring it down.
  int64_t queuedBytes = 0;

  // Receiving.
  uint32_t expected = 1;
  Piece** store = nullptr;  // out-of-order ring, storeCap slots
  int32_t storeCap = 0;
  // The reliable message being put together. The buffer is kept from one message to the next and
  // grows when needed.
  uint8_t* message = nullptr;
  size_t messageSize = 0;
  size_t messageCapacity = 0;
  // Set by each arriving piece and answered once in Tend, so one acknowledgement covers all pieces
  // read in the same Think.
  bool ackOwed = false;

  SendFilterCallback sendFilters[kMaxFilters] = {};
  int32_t sendFilterCount = 0;
  ReceiveFilterCallback receiveFilters[kMaxFilters] = {};
  int32_t receiveFilterCount = 0;
  // Filters return nothing, so FilteredSend leaves the outcome here for Send to return.
  Result filterResult = Result::kSuccess;

  // A closed callback owed to the caller (for closes asked outside Think).
  bool reportClose = false;
  CloseReason closeReason = CloseReason::kLocalClose;

  bool Live() const { return state != ConnectionState::kClosed; }
  // Messages can still arrive while kClosing, because this side then only waits for its own pieces
  // to be acknowledged.
  bool Up() const { return state == ConnectionState::kConnected || state == ConnectionState::kClosing; }
};

class KitSocket {
 public:
  int fd = -1;
  uint16_t port = 0;
  SocketErrorCallback errorCallback = nullptr;
  ConnectAttemptCallback attemptCallback = nullptr;
  ForeignDatagramHandler foreign = nullptr;
  void* data = nullptr;

  // Owned pointers, including closed connections that have not been freed yet.
  KitConnection** connections = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  // Counts the connections in kAwaitingAccept. Accept and EndNow each take one off when a
  // connection leaves that state.
  int32_t pendingHandshakes = 0;

  // Copied at creation, so later changes of the kit's settings do not reach an existing socket.
  KitSettings settings;
  int64_t queuedBytesCap = 0;

  uint8_t* receiveBuffer = nullptr;
  uint8_t scratch[kMaxFrameBytes] = {};
  uint8_t held[kMaxFrameBytes] = {};
  size_t heldSize = 0;
  uint32_t heldIp = 0;
  uint16_t heldPort = 0;
  bool holding = false;

  // Once nonzero the socket stays broken: nothing is sent or read any more, and new connections
  // are refused.
  int brokenErrno = 0;
  bool errorReported = false;
  int injectedError = 0;
  // Callbacks run inside Think, so a close asked for by one is only noted in closeRequested and
  // carried out when the pass ends.
  bool inThink = false;
  bool closeRequested = false;

  SocketStats stats;
  // One clock reading serves a whole Think. Calls made outside it that start timers refresh it
  // first.
  uint64_t now = 0;
};

namespace {

// Frees all the connection owns, including pieces still in the ring. The socket's array must not
// be used with this pointer afterwards.
void DestroyConnection(KitConnection* connection) {
  FreePieces(connection->waitingHead);
  FreePieces(connection->flightHead);
  if (connection->store) {
    for (int32_t i = 0; i < connection->storeCap; ++i) KitRelease(connection->store[i]);
    KitRelease(connection->store);
  }
  KitRelease(connection->message);
  KitDelete(connection);
}

// Sends one datagram; false when it did not leave. Errors other than a full buffer, an
// unreachable peer or a refused broadcast break the socket (reported in its next Think).
bool SendDatagram(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes, size_t size) {
  if (socket->fd < 0 || socket->brokenErrno != 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = ip;
  to.sin_port = htons(port);
  for (;;) {
    if (sendto(socket->fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0) {
      return true;
    }
    switch (errno) {
      case EINTR:
        continue;
      case EAGAIN:
      case ENOBUFS:
      case ECONNREFUSED:
      case EHOSTUNREACH:
      case ENETUNREACH:
      case EACCES:
      case EPERM:
      case EMSGSIZE:
        // The datagram counts as lost and the socket lives on. Reliable pieces stay in the flight
        // list, and Tend sends them again.
        return false;
      default:
        socket->brokenErrno = errno;
        return false;
    }
  }
}

void FlushHeld(KitSocket* socket) {
  if (!socket->holding) return;
  socket->holding = false;
  // Goes straight to SendDatagram, so a held frame does not meet the fault hook a second time.
  SendDatagram(socket, socket->heldIp, socket->heldPort, socket->held, socket->heldSize);
}

// Sends one of the kit's frames through the fault hook of tests.
bool Transmit(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes, size_t size) {
  switch (detail::NextFault()) {
    case detail::FaultAction::kDrop:
      // Reports success, because a sender cannot see a loss on a real network either.
      return true;
    case detail::FaultAction::kHoldBack:
      // There is room for one held frame. If another is to be held back, it is sent at once and
      // the first follows it, which still swaps their order.
      if (!socket->holding && size <= sizeof socket->held) {
        std::memcpy(socket->held, bytes, size);
        socket->heldSize = size;
        socket->heldIp = ip;
        socket->heldPort = port;
        socket->holding = true;
        return true;
      }
      break;
    case detail::FaultAction::kDuplicate:
      SendDatagram(socket, ip, port, bytes, size);
      break;
    case detail::FaultAction::kSend:
      break;
  }
  const bool sent = SendDatagram(socket, ip, port, bytes, size);
  // The held frame leaves right after a newer one, so frames 1 and 2 arrive as 2, 1.
  FlushHeld(socket);
  return sent;
}

// Sends a frame that is only a header. The result is ignored: a lost connect is repeated by Tend,
// and a lost accept is sent again when the peer repeats its connect.
void SendControl(KitConnection* connection, FrameType type) {
  uint8_t frame[kHeaderBytes];
  WriteHeader(frame, type, connection->session);
  Transmit(connection->socket, connection->ip, connection->port, frame, sizeof frame);
}

KitConnection* Find(KitSocket* socket, uint32_t ip, uint16_t port) {
  for (int32_t i = 0; i < socket->count; ++i) {
    KitConnection* c = socket->connections[i];
    // Closed connections are skipped, so a new one to the same address can exist beside an old one
    // waiting to be freed. Connect and HandleConnect both look here first, which keeps at most one
    // live connection per address.
    if (c->Live() && c->ip == ip && c->port == port) return c;
  }
  return nullptr;
}

KitConnection* MakeConnection(KitSocket* socket, uint32_t ip, uint16_t port, uint32_t session, ConnectionState state) {
  if (socket->count == socket->capacity) {
    // The array grows 8, 16, 32 and so on. It is stored only after the null check, so a failed
    // growth leaves the socket as it was.
    const int32_t capacity = socket->capacity == 0 ? 8 : socket->capacity * 2;
    void* grown = KitReallocate(socket->connections, sizeof(KitConnection*) * static_cast<size_t>(capacity));
    if (!grown) return nullptr;
    socket->connections = static_cast<KitConnection**>(grown);
    socket->capacity = capacity;
  }
  KitConnection* connection = KitNew<KitConnection>();
  if (!connection) return nullptr;
  // At least one slot, because sequence numbers are taken modulo this value. With one slot only
  // pieces in exact order are accepted.
  connection->storeCap = std::max(1, socket->settings.outOfOrderCap);
  connection->store = static_cast<Piece**>(KitAllocate(sizeof(Piece*) * static_cast<size_t>(connection->storeCap)));
  if (!connection->store) {
    KitDelete(connection);
    return nullptr;
  }
  // The ring is raw memory, and a null slot is what marks a free place.
  std::fill(connection->store, connection->store + connection->storeCap, nullptr);
  connection->socket = socket;
  connection->ip = ip;
  connection->port = port;
  connection->session = session;
  connection->state = state;
  connection->startedMs = socket->now;
  // Joins the socket only when fully built, so the failure paths above have nothing to take out of
  // the array.
  socket->connections[socket->count++] = connection;
  return connection;
}

void DropQueues(KitConnection* connection) {
  FreePieces(connection->waitingHead);
  FreePieces(connection->flightHead);
  // FreePieces cleared the heads; tails left behind would point to freed pieces when something is
  // queued again.
  connection->waitingTail = connection->flightTail = nullptr;
  connection->inFlight = 0;
  connection->queuedBytes = 0;
}

// Ends a connection inside Think: the peer is told when `tellPeer`, the caller hears of it at once
// (the connected callback with `failure` for one that was still connecting).
void EndNow(KitConnection* connection, CloseReason reason, bool tellPeer, Result failure) {
  // Makes a second end harmless, so a connection already ended by a callback is not reported
  // twice.
  if (!connection->Live()) return;
  const ConnectionState was = connection->state;
  if (tellPeer) SendControl(connection, was == ConnectionState::kAwaitingAccept ? FrameType::kReject : FrameType::kClose);
  DropQueues(connection);
  if (was == ConnectionState::kAwaitingAccept) --connection->socket->pendingHandshakes;
  // Set before the callbacks, so that a Send or CloseConnection made from one finds the connection
  // closed. The memory stays until a later Think.
  connection->state = ConnectionState::kClosed;
  // The caller hears of the end right here, so no report is left for Tend.
  connection->reportClose = false;
  if (was == ConnectionState::kConnecting) {
    if (connection->callbacks.connected) connection->callbacks.connected(connection, failure);
  } else if (was != ConnectionState::kAwaitingAccept) {
    if (connection->callbacks.closed) connection->callbacks.closed(connection, reason);
  }
}

// Moves pieces from the waiting list into flight until the window is full, and sends each. With a
// window of 4 and 6 pieces, 4 leave now and 2 wait for acknowledgements. Callers must have the
// connection up.
void Pump(KitConnection* connection) {
  KitSocket* socket = connection->socket;
  while (connection->waitingHead && connection->inFlight < socket->settings.sendWindow) {
    Piece* piece = connection->waitingHead;
    connection->waitingHead = piece->next;
    if (!connection->waitingHead) connection->waitingTail = nullptr;
    piece->next = nullptr;
    if (connection->flightTail) {
      connection->flightTail->next = piece;
    } else {
      connection->flightHead = piece;
    }
    connection->flightTail = piece;
    ++connection->inFlight;
    // The silence time starts with the first sending, not with the queueing, so waiting for the
    // window does not count against the peer.
    piece->firstSentMs = piece->sentMs = socket->now;
    piece->rtoMs = static_cast<uint32_t>(std::max(1, socket->settings.retransmitInitialMs));
    ++socket->stats.framesSent;
    Transmit(socket, connection->ip, connection->port, piece->Bytes(), piece->size);
  }
}

void SetConnected(KitConnection* connection) {
  // The state changes first, because Wire pumps only when the connection is up and the callback
  // may send. Pieces queued while connecting leave before the callback; it may also close, so
  // callers check the state again.
  connection->state = ConnectionState::kConnected;
  Pump(connection);
  if (connection->callbacks.connected) connection->callbacks.connected(connection, Result::kSuccess);
}

void DeliverMessage(KitConnection* connection, uint8_t* message, int32_t length, bool reliable) {
  static uint8_t empty = 0;
  // An empty message may come before any buffer exists; callbacks still get a usable address with
  // length 0.
  if (!message) message = &empty;
  if (connection->receiveFilterCount > 0) {
    // With filters the message enters at filter 0, and each filter passes it on through
    // FilteredReceive. The received callback gets it only after the last one.
    connection->receiveFilters[0](connection, 0, message, length, reliable);
  } else if (connection->callbacks.received) {
    connection->callbacks.received(connection, message, length, reliable);
  }
}

// Appends a piece to the message being put together; false when the connection was ended.
bool TakePiece(KitConnection* connection, const uint8_t* payload, size_t size, bool last) {
  KitSocket* socket = connection->socket;
  // Checked before the buffer grows, so a peer cannot make this side hold more than the longest
  // allowed message.
  if (connection->messageSize + size > static_cast<size_t>(socket->settings.maxMessageBytes)) {
    detail::Log("KitSocket::Think: a message from " + Endpoint(connection->ip, connection->port) +
                " is longer than " + std::to_string(socket->settings.maxMessageBytes) + " bytes, connection closed");
    EndNow(connection, CloseReason::kCommunicationError, true, Result::kNetworkError);
    return false;
  }
  if (connection->messageSize + size > connection->messageCapacity) {
    // Takes the larger of the need and twice the old capacity plus 256: from 0, a 100-byte piece
    // gives 256; when 300 are then needed, it becomes 768.
    const size_t capacity = std::max(connection->messageSize + size, connection->messageCapacity * 2 + 256);
    void* grown = KitReallocate(connection->message, capacity);
    if (!grown) {
      EndNow(connection, CloseReason::kNotEnoughMemory, true, Result::kOutOfMemory);
      return false;
    }
    connection->message = static_cast<uint8_t*>(grown);
    connection->messageCapacity = capacity;
  }
  if (size > 0) std::memcpy(connection->message + connection->messageSize, payload, size);
  connection->messageSize += size;
  if (last) {
    const auto length = static_cast<int32_t>(connection->messageSize);
    // Reset before delivery, so the next piece begins a new message. The callback gets this buffer
    // itself, and later pieces overwrite it.
    connection->messageSize = 0;
    DeliverMessage(connection, connection->message, length, true);
  }
  // A callback may have closed the connection or the whole socket.
  return connection->Up() && !socket->closeRequested;
}

void ReceivePiece(KitConnection* connection, const Frame& frame) {
  KitSocket* socket = connection->socket;
  // Duplicates are acknowledged too: a repeat may mean that the peer missed the earlier
  // acknowledgement, and without a new one it would go on resending.
  connection->ackOwed = true;
  const int32_t distance = SequenceDistance(connection->expected, frame.sequence);
  // kPiece ends a message, while kPieceMore says that more of it follows.
  const bool last = frame.type == FrameType::kPiece;
  if (distance < 0) {
    ++socket->stats.duplicatesDropped;
    return;
  }
  if (distance > 0) {
    // With 8 slots and 10 expected, 11 to 17 fit. 18 would fall into the slot of 10, so it is
    // dropped and left to the peer's resend.
    if (distance >= connection->storeCap) return;  // beyond the ring: it comes again
    Piece*& slot = connection->store[frame.sequence % static_cast<uint32_t>(connection->storeCap)];
    // The accepted distances map to different slots, so an occupied one already holds this piece.
    if (slot) {
      ++socket->stats.duplicatesDropped;
      return;
    }
    Piece* piece = NewPiece(static_cast<uint32_t>(frame.payloadSize));
    if (!piece) {
      EndNow(connection, CloseReason::kNotEnoughMemory, true, Result::kOutOfMemory);
      return;
    }
    piece->sequence = frame.sequence;
    piece->last = last;
    if (frame.payloadSize > 0) std::memcpy(piece->Bytes(), frame.payload, frame.payloadSize);
    slot = piece;
    ++socket->stats.outOfOrderStored;
    return;
  }
  ++connection->expected;
  if (!TakePiece(connection, frame.payload, frame.payloadSize, last)) return;
  // The gap is filled, so stored pieces that follow directly are taken as well: if 5 arrives while
  // 6 and 7 wait, all three are used and the loop stops at 8.
  for (;;) {
    Piece*& slot = connection->store[connection->expected % static_cast<uint32_t>(connection->storeCap)];
    if (!slot || slot->sequence != connection->expected) break;
    Piece* piece = slot;
    // Emptied before TakePiece runs callbacks, so the piece belongs to this loop alone. It is
    // released below, once its bytes are copied.
    slot = nullptr;
    ++connection->expected;
    const bool going = TakePiece(connection, piece->Bytes(), piece->size, piece->last);
    KitRelease(piece);
    if (!going) return;
  }
}

void ReceiveAck(KitConnection* connection, const Frame& frame) {
  // `link` points to the pointer that leads to the current piece, so the head needs no special
  // case on removal. `previous` is kept only to repair the tail.
  Piece** link = &connection->flightHead;
  Piece* previous = nullptr;
  while (*link) {
    Piece* piece = *link;
    const int32_t distance = SequenceDistance(frame.sequence, piece->sequence);
    // The frame's sequence is the next one the peer expects, so everything before it has arrived,
    // and bit i stands for sequence + 1 + i. With sequence 10 and bits 101, 11 and 13 are done
    // too, while 10 and 12 stay. The range test also keeps the shift below 32.
    const bool acknowledged = distance < 0 || (distance >= 1 && distance <= 32 && (frame.received >> (distance - 1)) & 1u);
    if (acknowledged) {
      *link = piece->next;
      if (connection->flightTail == piece) connection->flightTail = previous;
      --connection->inFlight;
      connection->queuedBytes -= piece->payload;
      KitRelease(piece);
    } else {
      previous = piece;
      link = &piece->next;
    }
  }
  // Removed pieces make room in the window, so waiting ones can leave now.
  Pump(connection);
}

void SendAck(KitConnection* connection) {
  connection->ackOwed = false;
  uint32_t received = 0;
  // Stops at the ring's reach as well as at 32 bits, since a farther sequence would look into
  // another piece's slot.
  for (uint32_t i = 0; i < 32 && static_cast<int32_t>(i + 1) < connection->storeCap; ++i) {
    const uint32_t sequence = connection->expected + 1 + i;
    Piece* slot = connection->store[sequence % static_cast<uint32_t>(connection->storeCap)];
    // With 5 expected and 6 and 8 stored, bits 0 and 2 are set, which gives 5.
    if (slot && slot->sequence == sequence) received |= 1u << i;
  }
  uint8_t frame[kAckBytes];
  WriteAck(frame, connection->session, connection->expected, received);
  Transmit(connection->socket, connection->ip, connection->port, frame, sizeof frame);
}

void HandleConnect(KitSocket* socket, uint32_t ip, uint16_t port, const Frame& frame) {
  uint8_t reply[kHeaderBytes];
  if (!socket->attemptCallback) {
    // A socket that does not listen refuses outright, so the peer need not wait for its timeout.
    WriteHeader(reply, FrameType::kReject, frame.session);
    Transmit(socket, ip, port, reply, sizeof reply);
    return;
  }
  int32_t live = 0;
  for (int32_t i = 0; i < socket->count; ++i) live += socket->connections[i]->Live() ? 1 : 0;
  if (socket->pendingHandshakes >= socket->settings.pendingHandshakesCap || live >= socket->settings.connectionsCap) {
    // Over a cap the request is dropped without an answer. The peer repeats its connect and may
    // get in once there is room.
    ++socket->stats.handshakesRefused;
    return;
  }
  KitConnection* connection = MakeConnection(socket, ip, port, frame.session, ConnectionState::kAwaitingAccept);
  if (!connection) return;  // out of memory: the peer asks again
  // Lets Dispatch answer a repeated connect with the acceptance, which only the accepting side may
  // send.
  connection->incoming = true;
  // Counted before the callback, because Accept or Reject may be called inside it and take the
  // count back.
  ++socket->pendingHandshakes;
  socket->attemptCallback(socket, connection, ip, port);
}

void Dispatch(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes, size_t size) {
  Frame frame;
  switch (ReadFrame(bytes, size, kMaxFramePayload, frame)) {
    case ReadResult::kNotOurs:
      ++socket->stats.foreignDatagrams;
      // Datagrams of other protocols share this port; the handler sees the receive buffer itself,
      // which the next read overwrites.
      if (socket->foreign) socket->foreign(socket, ip, port, bytes, static_cast<int32_t>(size));
      return;
    case ReadResult::kMalformed: {
      ++socket->stats.malformedFrames;
      KitConnection* connection = Find(socket, ip, port);
      if (connection) {
        detail::Log("KitSocket::Think: malformed frame from " + Endpoint(ip, port) + ", connection closed");
        EndNow(connection, CloseReason::kCommunicationError, true, Result::kNetworkError);
      }
      return;
    }
    case ReadResult::kFrame:
      break;
  }
  ++socket->stats.framesReceived;
  KitConnection* connection = Find(socket, ip, port);
  if (!connection) {
    if (frame.type == FrameType::kConnect) {
      HandleConnect(socket, ip, port, frame);
    } else if (frame.type != FrameType::kClose && frame.type != FrameType::kReject) {
      // A frame of a connection this side no longer has: tell the peer it is gone.
      uint8_t reply[kHeaderBytes];
      WriteHeader(reply, FrameType::kClose, frame.session);
      Transmit(socket, ip, port, reply, sizeof reply);
    }
    return;
  }
  if (frame.session != connection->session) return;  // a frame of an earlier connection
  const ConnectionState state = connection->state;
  switch (frame.type) {
    case FrameType::kConnect:
      // A repeated connect means that the acceptance was lost, so it is sent again. While the
      // request awaits a decision, the repeat is ignored.
      if (connection->incoming && connection->Up()) SendControl(connection, FrameType::kAccept);
      return;
    case FrameType::kAccept:
      // Further acceptances after the first are ignored, so the connected callback runs once.
      if (state == ConnectionState::kConnecting) SetConnected(connection);
      return;
    case FrameType::kReject:
      if (state == ConnectionState::kConnecting) EndNow(connection, CloseReason::kRemoteClose, false, Result::kRejected);
      return;
    case FrameType::kClose:
      // While connecting this is a refusal; while awaiting acceptance the request is withdrawn.
      EndNow(connection, CloseReason::kRemoteClose, false, Result::kRejected);
      return;
    case FrameType::kPiece:
    case FrameType::kPieceMore:
      // A piece before the acceptance means the acceptance was lost or overtaken.
      if (state == ConnectionState::kConnecting) {
        SetConnected(connection);
        // The connected callback may have closed the connection.
        if (!connection->Up()) return;
      }
      if (connection->Up()) ReceivePiece(connection, frame);
      return;
    case FrameType::kUnreliable:
      if (connection->Up()) {
        // The message lies in the socket's receive buffer and is good only during the callback.
        DeliverMessage(connection, const_cast<uint8_t*>(frame.payload), static_cast<int32_t>(frame.payloadSize), false);
      }
      return;
    case FrameType::kAck:
      if (!connection->Up()) return;
      // An acknowledgement may reach nextSequence but not pass it: after pieces 1 to 5, 6 says
      // that all arrived and 7 is impossible.
      if (SequenceDistance(frame.sequence, connection->nextSequence) < 0) {
        // It acknowledges pieces never sent.
        ++socket->stats.malformedFrames;
        detail::Log("KitSocket::Think: unexpected acknowledgement from " + Endpoint(ip, port) + ", connection closed");
        EndNow(connection, CloseReason::kCommunicationError, true, Result::kNetworkError);
        return;
      }
      ReceiveAck(connection, frame);
      return;
  }
}

// Timers and owed reports of one connection.
void Tend(KitConnection* connection) {
  KitSocket* socket = connection->socket;
  const uint64_t now = socket->now;
  if (connection->state == ConnectionState::kClosed) {
    if (connection->reportClose) {
      // CloseConnection on a connecting handle leaves this report for here. Once the flag is down,
      // the next Think may free the connection.
      connection->reportClose = false;
      if (connection->callbacks.closed) connection->callbacks.closed(connection, connection->closeReason);
    }
    return;
  }
  if (connection->state == ConnectionState::kConnecting) {
    if (connection->timeoutMs > 0 && now - connection->startedMs >= static_cast<uint64_t>(connection->timeoutMs)) {
      EndNow(connection, CloseReason::kLocalClose, true, Result::kTimedOut);
      return;
    }
    if (now >= connection->nextConnectMs) {
      SendControl(connection, FrameType::kConnect);
      // The interval doubles up to the cap. With 200 ms at first and a cap of 500, the repeats are
      // due about 200, 600, 1100 and 1600 ms after Connect.
      connection->connectRtoMs = std::min(connection->connectRtoMs * 2, static_cast<uint32_t>(socket->settings.retransmitMaxMs));
      connection->nextConnectMs = now + connection->connectRtoMs;
    }
    return;
  }
  if (connection->state == ConnectionState::kAwaitingAccept) {
    // A request that nobody accepts or rejects expires here and gives its handshake place back.
    if (now - connection->startedMs >= static_cast<uint64_t>(socket->settings.handshakeExpiryMs)) {
      EndNow(connection, CloseReason::kLocalClose, true, Result::kTimedOut);
    }
    return;
  }
  if (connection->ackOwed) SendAck(connection);
  for (Piece* piece = connection->flightHead; piece; piece = piece->next) {
    if (now - piece->sentMs < piece->rtoMs) continue;
    // Silence is tested only when a resend is due, and it counts from the first sending of a piece
    // still unacknowledged. An idle connection has no such piece and is never closed for silence.
    if (now - piece->firstSentMs >= static_cast<uint64_t>(socket->settings.peerSilenceMs)) {
      const bool closing = connection->state == ConnectionState::kClosing;
      if (!closing) {
        detail::Log("KitSocket::Think: " + Endpoint(connection->ip, connection->port) +
                    " stopped acknowledging, connection closed");
      }
      EndNow(connection, closing ? CloseReason::kLocalClose : CloseReason::kSocketError, true, Result::kTimedOut);
      // EndNow freed the list being walked, so the loop must not go on.
      return;
    }
    piece->sentMs = now;
    // Each resend doubles the wait up to the cap, so a slow or lost peer is not flooded.
    piece->rtoMs = std::min(piece->rtoMs * 2, static_cast<uint32_t>(std::max(1, socket->settings.retransmitMaxMs)));
    ++socket->stats.retransmissions;
    Transmit(socket, connection->ip, connection->port, piece->Bytes(), piece->size);
  }
  // A local close completes only when both lists are empty, which means that the peer has
  // acknowledged every message sent before it.
  if (connection->state == ConnectionState::kClosing && !connection->flightHead && !connection->waitingHead) {
    EndNow(connection, CloseReason::kLocalClose, true, Result::kNetworkError);
  }
}

void FailSocket(KitSocket* socket) {
  // The error is reported once, though each later Think comes here again.
  if (socket->errorReported) return;
  socket->errorReported = true;
  detail::Log("KitSocket::Think: socket error " + std::to_string(socket->brokenErrno) + " (" +
              std::strerror(socket->brokenErrno) + ") on port " + std::to_string(socket->port));
  if (socket->errorCallback) socket->errorCallback(socket);
  for (int32_t i = 0; i < socket->count; ++i) {
    // The peers are not told, because the broken socket sends nothing more.
    EndNow(socket->connections[i], CloseReason::kSocketError, false, Result::kNetworkError);
  }
}

void FreeClosed(KitSocket* socket) {
  int32_t kept = 0;
  for (int32_t i = 0; i < socket->count; ++i) {
    KitConnection* connection = socket->connections[i];
    // A connection still owing its closed callback is kept for one more pass. The others are
    // packed to the front in their old order.
    if (connection->state == ConnectionState::kClosed && !connection->reportClose) {
      DestroyConnection(connection);
    } else {
      socket->connections[kept++] = connection;
    }
  }
  socket->count = kept;
}

void DestroySocket(KitSocket* socket) {
  for (int32_t i = 0; i < socket->count; ++i) {
    KitConnection* connection = socket->connections[i];
    // Peers of open connections are told, but no callbacks run. Pieces still queued are lost; a
    // caller who needs them delivered must close the connection and wait for its closed callback
    // first.
    if (connection->Up()) SendControl(connection, FrameType::kClose);
    DestroyConnection(connection);
  }
  // Must come before the descriptor is closed, or the held frame could not leave.
  FlushHeld(socket);
  if (socket->fd >= 0) {
    // Before close, because the system may give the same number to the next socket opened.
    detail::ForgetNatSocket(socket->fd);
    close(socket->fd);
  }
  KitRelease(socket->connections);
  KitRelease(socket->receiveBuffer);
  KitDelete(socket);
}

}  // namespace

// Sockets -----------------------------------------------------------------------------------------

Result CreateSocket(KitSocket** out, const char* localAddress, int32_t outgoingBufferSize, int32_t incomingBufferSize,
                    SocketErrorCallback errorCallback) {
  if (!out) return Result::kAddressError;
  *out = nullptr;
  const KitSettings settings = GetKitSettings();
  uint32_t ip = 0;
  uint16_t port = 0;
  const std::string_view text = localAddress ? localAddress : "";
  if (!StringToAddress(text, &ip, &port)) {
    detail::Log("KitSocket::CreateSocket: not a local address \"" + std::string(text.substr(0, 64)) + "\"");
    return Result::kAddressError;
  }
  if (ip == 0 && (text.empty() || text.front() == ':')) {
    uint16_t ignored = 0;
    if (!StringToAddress(settings.bindAddress, &ip, &ignored)) {
      detail::Log("KitSocket::CreateSocket: the bind address \"" + settings.bindAddress + "\" is not an IPv4 address");
      return Result::kAddressError;
    }
  }
  KitSocket* socket = KitNew<KitSocket>();
  if (!socket) return Result::kOutOfMemory;
  socket->settings = settings;
  // A frame must fit the fixed scratch and hold buffers, whatever the settings ask for.
  socket->settings.framePayload = std::clamp(settings.framePayload, 1, kMaxFramePayload);
  socket->settings.sendWindow = std::max(1, settings.sendWindow);
  socket->queuedBytesCap = outgoingBufferSize > 0 ? outgoingBufferSize : settings.queuedBytesCap;
  socket->receiveBuffer = static_cast<uint8_t*>(KitAllocate(kReceiveBufferBytes));
  if (!socket->receiveBuffer) {
    KitDelete(socket);
    return Result::kOutOfMemory;
  }
  socket->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket->fd < 0) {
    detail::Log(std::string("KitSocket::CreateSocket: no socket (") + std::strerror(errno) + ")");
    DestroySocket(socket);
    return Result::kNetworkError;
  }
  const int wanted = incomingBufferSize > 0 ? incomingBufferSize : 1 << 20;
  setsockopt(socket->fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
  setsockopt(socket->fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = ip;
  local.sin_port = htons(port);
  if (bind(socket->fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    // Saved at once, because the calls that follow may change errno.
    const int error = errno;
    // A port in use gives the same result as other failures but no log record.
    if (error != EADDRINUSE) {
      detail::Log("KitSocket::CreateSocket: cannot bind " + Endpoint(ip, port) + " (" + std::strerror(error) + ")");
    }
    DestroySocket(socket);
    return Result::kNetworkError;
  }
  socklen_t length = sizeof local;
  // With port 0 the system chooses one, so the real port is read back.
  getsockname(socket->fd, reinterpret_cast<sockaddr*>(&local), &length);
  socket->port = ntohs(local.sin_port);
  socket->errorCallback = errorCallback;
  *out = socket;
  return Result::kSuccess;
}

void Listen(KitSocket* socket, ConnectAttemptCallback callback) {
  if (socket) socket->attemptCallback = callback;
}

void Think(KitSocket* socket) {
  // A callback that calls Think again gets nothing done; the outer pass goes on.
  if (!socket || socket->inThink) return;
  socket->inThink = true;
  socket->now = platform::Milliseconds();
  // Before any callback of this pass, so a handle closed during it stays readable until the next
  // Think.
  FreeClosed(socket);
  if (socket->brokenErrno == 0) {
    sockaddr_in from{};
    // The batch bounds the reads, so a flood of datagrams cannot keep the timers below from
    // running.
    for (int32_t i = 0; i < socket->settings.receiveBatch && !socket->closeRequested; ++i) {
      if (socket->injectedError != 0) {
        socket->brokenErrno = socket->injectedError;
        socket->injectedError = 0;
        break;
      }
      socklen_t length = sizeof from;
      const ssize_t got = recvfrom(socket->fd, socket->receiveBuffer, kReceiveBufferBytes, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &length);
      if (got < 0) {
        // Apart from an interrupted call, these report an earlier datagram that did not reach its
        // peer, not a fault of this socket, so reading goes on. Each uses up one step of the
        // batch.
        if (errno == EINTR || errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) socket->brokenErrno = errno;
        break;
      }
      if (from.sin_family != AF_INET) continue;
      Dispatch(socket, from.sin_addr.s_addr, ntohs(from.sin_port), socket->receiveBuffer, static_cast<size_t>(got));
    }
  }
  if (socket->brokenErrno != 0 && !socket->closeRequested) FailSocket(socket);
  // Connections added by callbacks during this pass are tended too.
  for (int32_t i = 0; i < socket->count && !socket->closeRequested; ++i) Tend(socket->connections[i]);
  // A frame held back by the fault hook does not wait longer than the end of this pass.
  FlushHeld(socket);
  socket->inThink = false;
  if (socket->closeRequested) DestroySocket(socket);
}

void CloseSocket(KitSocket* socket) {
  if (!socket) return;
  if (socket->inThink) {
    // Think still uses the socket after the callback returns, so it destroys the socket itself at
    // its end.
    socket->closeRequested = true;
    return;
  }
  DestroySocket(socket);
}

int GetSystemSocket(KitSocket* socket) { return socket ? socket->fd : -1; }
uint16_t GetLocalPort(KitSocket* socket) { return socket ? socket->port : 0; }
void SetSocketData(KitSocket* socket, void* data) {
  if (socket) socket->data = data;
}
void* GetSocketData(KitSocket* socket) { return socket ? socket->data : nullptr; }
void SetForeignDatagramHandler(KitSocket* socket, ForeignDatagramHandler handler) {
  if (socket) socket->foreign = handler;
}

Result SendRawDatagramTo(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length) {
  if (!socket) return Result::kInvalidConnection;
  // 65536 - 29 is 65507, the largest payload of an IPv4 UDP datagram.
  if (length < 0 || (length > 0 && !bytes) || static_cast<size_t>(length) > kReceiveBufferBytes - 29) {
    return Result::kInvalidMessage;
  }
  if (ip == 0 || ip == kBroadcast || port == 0) return Result::kAddressError;
  return SendDatagram(socket, ip, port, bytes, static_cast<size_t>(length)) ? Result::kSuccess : Result::kSendFailed;
}

Result SendRawDatagram(KitSocket* socket, const char* remoteAddress, const uint8_t* bytes, int32_t length) {
  uint32_t ip = 0;
  uint16_t port = 0;
  // An address without a port parses with port 0, which SendRawDatagramTo then refuses.
  if (!remoteAddress || !StringToAddress(remoteAddress, &ip, &port)) return Result::kAddressError;
  return SendRawDatagramTo(socket, ip, port, bytes, length);
}

SocketStats GetSocketStats(KitSocket* socket) { return socket ? socket->stats : SocketStats{}; }

// Closed connections count until a Think frees them.
int32_t GetConnectionCount(KitSocket* socket) { return socket ? socket->count : 0; }

void FailNextReceive(KitSocket* socket, int errorNumber) {
  if (socket) socket->injectedError = errorNumber;
}

// Connections -------------------------------------------------------------------------------------

Result Connect(KitSocket* socket, KitConnection** out, const char* remoteAddress, int32_t timeoutMs,
               const ConnectionCallbacks* callbacks) {
  if (out) *out = nullptr;
  if (!socket || !out) return Result::kInvalidConnection;
  uint32_t ip = 0;
  uint16_t port = 0;
  if (!remoteAddress || !StringToAddress(remoteAddress, &ip, &port) || ip == 0 || port == 0 || ip == kBroadcast) {
    return Result::kAddressError;
  }
  if (socket->brokenErrno != 0) return Result::kNetworkError;
  if (Find(socket, ip, port)) return Result::kDuplicateAddress;
  // Outside Think the stored time is that of the last pass; an old value would make the timeout
  // and the first repeat come early.
  if (!socket->inThink) socket->now = platform::Milliseconds();
  KitConnection* connection = MakeConnection(socket, ip, port, NewSession(), ConnectionState::kConnecting);
  if (!connection) return Result::kOutOfMemory;
  if (callbacks) connection->callbacks = *callbacks;
  // A negative timeout becomes 0, which means no limit.
  connection->timeoutMs = std::max(0, timeoutMs);
  connection->connectRtoMs = static_cast<uint32_t>(std::max(1, socket->settings.retransmitInitialMs));
  connection->nextConnectMs = socket->now + connection->connectRtoMs;
  SendControl(connection, FrameType::kConnect);
  *out = connection;
  return Result::kSuccess;
}

bool Accept(KitConnection* connection, const ConnectionCallbacks* callbacks) {
  if (!connection || connection->state != ConnectionState::kAwaitingAccept) return false;
  if (connection->socket->brokenErrno != 0) return false;
  if (callbacks) connection->callbacks = *callbacks;
  --connection->socket->pendingHandshakes;
  connection->state = ConnectionState::kConnected;
  // The connected callback does not run for an accepted connection; the return value tells the
  // caller. Messages can be sent at once.
  SendControl(connection, FrameType::kAccept);
  return true;
}

void Reject(KitConnection* connection) {
  if (!connection || connection->state != ConnectionState::kAwaitingAccept) return;
  EndNow(connection, CloseReason::kLocalClose, true, Result::kRejected);
}

namespace {

Result Wire(KitConnection* connection, const uint8_t* message, int32_t length, bool reliable) {
  KitSocket* socket = connection->socket;
  if (length < 0 || (length > 0 && !message)) return Result::kInvalidMessage;
  if (!reliable) {
    if (!connection->Up()) return Result::kInvalidConnection;
    // An unreliable message is never split, so it must fit one frame.
    if (length > socket->settings.framePayload) return Result::kInvalidMessage;
    const size_t size = WriteHeader(socket->scratch, FrameType::kUnreliable, connection->session);
    if (length > 0) std::memcpy(socket->scratch + size, message, static_cast<size_t>(length));
    ++socket->stats.framesSent;
    return Transmit(socket, connection->ip, connection->port, socket->scratch, size + static_cast<size_t>(length))
               ? Result::kSuccess
               : Result::kSendFailed;
  }
  if (length > socket->settings.maxMessageBytes) return Result::kInvalidMessage;
  // Queued bytes fall only as acknowledgements arrive, so a caller refused here can try again
  // after later Thinks.
  if (connection->queuedBytes + length > socket->queuedBytesCap) return Result::kSendFailed;
  const auto payload = static_cast<uint32_t>(socket->settings.framePayload);
  // Rounds up: 2500 bytes at 1000 per piece give (2500 + 999) / 1000 = 3 pieces of 1000, 1000 and
  // 500. An empty message still needs one piece to carry its end.
  const uint32_t pieces = length == 0 ? 1 : (static_cast<uint32_t>(length) + payload - 1) / payload;
  Piece* head = nullptr;
  Piece* tail = nullptr;
  uint32_t offset = 0;
  for (uint32_t i = 0; i < pieces; ++i) {
    const uint32_t size = std::min(payload, static_cast<uint32_t>(length) - offset);
    Piece* piece = NewPiece(static_cast<uint32_t>(kPieceHeaderBytes) + size);
    if (!piece) {
      // The pieces join the connection only when all exist. nextSequence has not moved yet, so a
      // failure leaves no gap that the peer would wait for.
      FreePieces(head);
      return Result::kOutOfMemory;
    }
    piece->sequence = connection->nextSequence + i;
    piece->payload = size;
    WritePieceHeader(piece->Bytes(), i + 1 == pieces, connection->session, piece->sequence);
    if (size > 0) std::memcpy(piece->Bytes() + kPieceHeaderBytes, message + offset, size);
    offset += size;
    if (tail) {
      tail->next = piece;
    } else {
      head = piece;
    }
    tail = piece;
  }
  connection->nextSequence += pieces;
  if (connection->waitingTail) {
    connection->waitingTail->next = head;
  } else {
    connection->waitingHead = head;
  }
  connection->waitingTail = tail;
  connection->queuedBytes += length;
  // While connecting, the pieces stay in the waiting list until SetConnected pumps them.
  if (connection->Up()) {
    if (!socket->inThink) socket->now = platform::Milliseconds();
    Pump(connection);
  }
  return Result::kSuccess;
}

}  // namespace

Result Send(KitConnection* connection, const uint8_t* message, int32_t length, bool reliable) {
  if (!connection) return Result::kInvalidConnection;
  // A closing connection takes no new messages, or its close might never complete.
  if (connection->state != ConnectionState::kConnected && connection->state != ConnectionState::kConnecting) {
    return Result::kInvalidConnection;
  }
  if (length < 0) return Result::kInvalidMessage;
  if (connection->sendFilterCount == 0) return Wire(connection, message, length, reliable);
  // Cleared for each message. If a filter swallows the message, it stays kSuccess and Send reports
  // success.
  connection->filterResult = Result::kSuccess;
  connection->sendFilters[0](connection, 0, message, length, reliable);
  return connection->filterResult;
}

Result FilteredSend(KitConnection* connection, int32_t filterId, const uint8_t* message, int32_t length,
                    bool reliable) {
  if (!connection || filterId < 0 || filterId >= connection->sendFilterCount) return Result::kInvalidConnection;
  if (connection->state != ConnectionState::kConnected && connection->state != ConnectionState::kConnecting) {
    return Result::kInvalidConnection;
  }
  Result result = Result::kSuccess;
  // A filter calls this with its own id. With two filters the path is Send, filter 0, filter 1,
  // Wire; only the last step builds frames.
  if (filterId + 1 < connection->sendFilterCount) {
    connection->sendFilters[filterId + 1](connection, filterId + 1, message, length, reliable);
  } else {
    result = Wire(connection, message, length, reliable);
  }
  // The first failure is kept, even if a filter sends several messages for one.
  if (result != Result::kSuccess && connection->filterResult == Result::kSuccess) connection->filterResult = result;
  return result;
}

void FilteredReceive(KitConnection* connection, int32_t filterId, uint8_t* message, int32_t length, bool reliable) {
  // A filter may pass a message on later, so the connection is checked again: after the end
  // nothing more is delivered.
  if (!connection || filterId < 0 || filterId >= connection->receiveFilterCount || !connection->Up()) return;
  if (length < 0) return;
  if (filterId + 1 < connection->receiveFilterCount) {
    connection->receiveFilters[filterId + 1](connection, filterId + 1, message, length, reliable);
  } else if (connection->callbacks.received) {
    connection->callbacks.received(connection, message, length, reliable);
  }
}

void CloseConnection(KitConnection* connection) {
  if (!connection) return;
  switch (connection->state) {
    case ConnectionState::kConnected:
      // Nothing is sent yet. Tend sends the close and runs the closed callback once all queued
      // pieces are acknowledged or the peer stays silent too long.
      connection->state = ConnectionState::kClosing;
      return;
    case ConnectionState::kConnecting:
      SendControl(connection, FrameType::kClose);
      // Messages queued before the connection stood are dropped.
      DropQueues(connection);
      connection->state = ConnectionState::kClosed;
      // The callback does not run inside this call; Tend makes it in a Think.
      connection->reportClose = true;
      connection->closeReason = CloseReason::kLocalClose;
      return;
    case ConnectionState::kAwaitingAccept:
      Reject(connection);
      return;
    case ConnectionState::kClosing:
    case ConnectionState::kClosed:
      return;
  }
}

bool AddSendFilter(KitConnection* connection, SendFilterCallback callback) {
  if (!connection || !callback || connection->sendFilterCount == kMaxFilters) return false;
  // The filter's id is its place in the order of adding, and both directions run from 0 upward.
  connection->sendFilters[connection->sendFilterCount++] = callback;
  return true;
}

bool AddReceiveFilter(KitConnection* connection, ReceiveFilterCallback callback) {
  if (!connection || !callback || connection->receiveFilterCount == kMaxFilters) return false;
  connection->receiveFilters[connection->receiveFilterCount++] = callback;
  return true;
}

void SetConnectionData(KitConnection* connection, void* data) {
  if (connection) connection->data = data;
}
void* GetConnectionData(KitConnection* connection) { return connection ? connection->data : nullptr; }
KitSocket* GetConnectionSocket(KitConnection* connection) { return connection ? connection->socket : nullptr; }
void GetRemoteAddress(KitConnection* connection, uint32_t* ip, uint16_t* port) {
  if (ip) *ip = connection ? connection->ip : 0;
  if (port) *port = connection ? connection->port : 0;
}
ConnectionState GetConnectionState(KitConnection* connection) {
  return connection ? connection->state : ConnectionState::kClosed;
}

// Addresses ---------------------------------------------------------------------------------------

bool StringToAddress(std::string_view text, uint32_t* ip, uint16_t* port) {
  // Cleared first, so a refused text leaves zeros in both outputs.
  if (ip) *ip = 0;
  if (port) *port = 0;
  if (text.size() > 63) return false;
  std::string_view host = text;
  std::string_view portText;
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
    if (portText.empty() || portText.size() > 5) return false;
  }
  uint32_t portValue = 0;
  for (const char c : portText) {
    if (c < '0' || c > '9') return false;
    portValue = portValue * 10 + static_cast<uint32_t>(c - '0');
  }
  if (portValue > 65535) return false;
  uint32_t address = 0;  // host order while read
  if (host == "localhost") {
    address = 0x7F000001u;
  } else if (!host.empty()) {
    int parts = 0;
    uint32_t part = 0;
    int digits = 0;
    for (size_t i = 0; i <= host.size(); ++i) {
      if (i == host.size() || host[i] == '.') {
        // An empty part, as in "1..2.3", is refused, and so is one above 255.
        if (digits == 0 || part > 255) return false;
        address = address << 8 | part;
        ++parts;
        part = 0;
        digits = 0;
        continue;
      }
      if (host[i] < '0' || host[i] > '9' || ++digits > 3) return false;
      part = part * 10 + static_cast<uint32_t>(host[i] - '0');
    }
    if (parts != 4) return false;
  }
  // Addresses leave here in network byte order, as the socket calls take them, while ports stay in
  // host order.
  if (ip) *ip = htonl(address);
  if (port) *port = static_cast<uint16_t>(portValue);
  return true;
}

std::string AddressToString(uint32_t ip) {
  const uint32_t host = ntohl(ip);
  return std::to_string(host >> 24) + "." + std::to_string((host >> 16) & 0xFF) + "." +
         std::to_string((host >> 8) & 0xFF) + "." + std::to_string(host & 0xFF);
}

}  // namespace platform::gamespy
