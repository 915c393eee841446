// Full screen for the picture and what goes with it: the Fullscreen API where the browser has it
// for a page, and where it has not (a phone's browser, a frame that does not allow it), the
// element filling the browser's window.

export class Fullscreen {
  // `element` goes full screen; onChange() is called whenever it goes in or out.
  constructor(element, onChange) {
    this.element = element;
    this.onChange = onChange;
    this.canRequest = document.fullscreenEnabled && Boolean(element.requestFullscreen);
    document.addEventListener('fullscreenchange', () => this.onChange());
  }

  get active() {
    return document.fullscreenElement === this.element || this.element.classList.contains('filled');
  }

  toggle() {
    if (this.active) {
      this.leave();
    } else if (this.canRequest) {
      this.element.requestFullscreen({navigationUI: 'hide'}).catch(() => this.fill(true));
    } else {
      this.fill(true);
    }
  }

  leave() {
    if (document.fullscreenElement) document.exitFullscreen();
    this.fill(false);
  }

  fill(on) {
    this.element.classList.toggle('filled', on);
    this.onChange();
  }
}
