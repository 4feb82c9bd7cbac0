// The current window's operations, carried out by the host.
import { invoke, listen, type Unlisten } from './bridge';

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface PhysicalSize {
  width: number;
  height: number;
}

/** A monitor; positions and sizes in physical pixels. */
export interface Monitor {
  name: string;
  position: PhysicalPosition;
  size: PhysicalSize;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
  scaleFactor: number;
}

/** Files dragged over or dropped on the window, from other programs. */
export type DragDropEvent =
  | { type: 'enter' | 'over'; paths: string[]; position: PhysicalPosition }
  | { type: 'drop'; paths: string[]; position: PhysicalPosition }
  | { type: 'leave' };

/** Handed to close-request handlers; preventDefault keeps the window open. */
export class CloseRequestedEvent {
  private prevented = false;
  preventDefault(): void {
    this.prevented = true;
  }
  isPreventDefault(): boolean {
    return this.prevented;
  }
}

// Events the framework sends to a window's own page.
export const WINDOW_EVENTS = {
  closeRequested: 'lq://close-requested',
  resized: 'lq://resized',
  moved: 'lq://moved',
  dragDrop: 'lq://drag-drop',
} as const;

/** One window, addressed by its label; operations act on the calling page's window. */
export class AppWindow {
  constructor(readonly label: string) {}

  outerPosition(): Promise<PhysicalPosition> {
    return invoke('plugin:window|outer_position');
  }
  outerSize(): Promise<PhysicalSize> {
    return invoke('plugin:window|outer_size');
  }
  innerSize(): Promise<PhysicalSize> {
    return invoke('plugin:window|inner_size');
  }
  scaleFactor(): Promise<number> {
    return invoke('plugin:window|scale_factor');
  }
  currentMonitor(): Promise<Monitor | null> {
    return invoke('plugin:window|current_monitor');
  }
  isFullscreen(): Promise<boolean> {
    return invoke('plugin:window|is_fullscreen');
  }
  async setFullscreen(value: boolean): Promise<void> {
    await invoke('plugin:window|set_fullscreen', { value });
  }
  title(): Promise<string> {
    return invoke('plugin:window|title');
  }
  async setTitle(value: string): Promise<void> {
    await invoke('plugin:window|set_title', { value });
  }
  /** Asks to close: the close-request handlers run first and may prevent it. */
  async close(): Promise<void> {
    await invoke('plugin:window|close');
  }
  /** Closes at once, without a close request. */
  async destroy(): Promise<void> {
    await invoke('plugin:window|destroy');
  }
  /** Shows a window that was built hidden. */
  async show(): Promise<void> {
    await invoke('plugin:window|show');
  }
  /** Moves the window with the pointer while its button is held (title bars). */
  async startDragging(): Promise<void> {
    await invoke('plugin:window|start_dragging');
  }

  onResized(handler: (event: { payload: PhysicalSize }) => void): Promise<Unlisten> {
    return listen<PhysicalSize>(WINDOW_EVENTS.resized, handler);
  }
  onMoved(handler: (event: { payload: PhysicalPosition }) => void): Promise<Unlisten> {
    return listen<PhysicalPosition>(WINDOW_EVENTS.moved, handler);
  }
  onDragDropEvent(handler: (event: { payload: DragDropEvent }) => void): Promise<Unlisten> {
    return listen<DragDropEvent>(WINDOW_EVENTS.dragDrop, handler);
  }
  /**
   * Runs `handler` when the window is asked to close (its close button, the
   * host, close()). Unless the handler calls preventDefault, the window is
   * destroyed once it returns.
   */
  onCloseRequested(handler: (event: CloseRequestedEvent) => void | Promise<void>): Promise<Unlisten> {
    return listen(WINDOW_EVENTS.closeRequested, async () => {
      const event = new CloseRequestedEvent();
      await handler(event);
      if (!event.isPreventDefault()) await this.destroy();
    });
  }
}

let labelOverride: string | null = null;

/** Tests set the label the current window reports; null restores the real one. */
export function setCurrentWindowLabel(label: string | null): void {
  labelOverride = label;
}

/** The window this page runs in. */
export function getCurrentWindow(): AppWindow {
  const label = labelOverride ?? (typeof window !== 'undefined' ? window.__LQ_WINDOW__?.label : undefined) ?? 'main';
  return new AppWindow(label);
}

/** Every monitor, in the order the system lists them. */
export function availableMonitors(): Promise<Monitor[]> {
  return invoke('plugin:window|available_monitors');
}
